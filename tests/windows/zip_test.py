#!/usr/bin/env python3
"""What a Windows player finds in the zip, checked from Linux: text files that Windows' own
viewers read right, and a program that carries what Windows shows of it (its manifest, its
icon in every size Windows asks for, its version in Japanese and in English).

  zip_test.py ZIP PEOPLE-SHEET

ZIP is the distribution scripts/windows.sh makes; PEOPLE-SHEET is data/mg-human.bmp, the
sprite sheet the icon's small sizes are cut from. wrestool and icotool (icoutils) come from
the PATH or MG_WRESTOOL and MG_ICOTOOL; the version is read with pefile (python3-pefile).
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

import pefile

ZIP = PEOPLE_SHEET = ""
WRESTOOL = os.environ.get("MG_WRESTOOL", "wrestool")
ICOTOOL = os.environ.get("MG_ICOTOOL", "icotool")

BOM = b"\xef\xbb\xbf"
# What is not text for people: the program, the data file (Shift-JIS, read by the game as it
# is), the sprite sheets and the faces.
NOT_TEXT = (".exe", ".dat", ".bmp", ".ttf")
# The icon's sizes: those Windows shows in the title bar, the taskbar and Explorer at the
# usual scale factors, and the large ones.
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 128, 256]
JAPANESE = re.compile("[\u3040-\u30ff\u4e00-\u9fff]")


def entries(z):
    """The zip's files (no folders) as (name inside the zip's one folder, bytes)."""
    names = [i.filename for i in z.infolist() if not i.is_dir()]
    top = {n.split("/", 1)[0] for n in names}
    assert len(top) == 1, f"the zip holds more than one folder: {sorted(top)}"
    return [(n.split("/", 1)[1], z.read(n)) for n in names]


def program(z):
    """moguriko.exe, unpacked into a temporary file that lives as long as the test."""
    data = dict(entries(z))["moguriko.exe"]
    f = tempfile.NamedTemporaryFile(suffix=".exe")
    f.write(data)
    f.flush()
    return f


def sheet_colours(path):
    """The colours of a 24-bit BMP sprite sheet."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 24, f"{path}: {bits} bits per pixel"
    stride = (width * 3 + 3) // 4 * 4
    return {tuple(data[offset + y * stride + 3 * x + 2 - c] for c in range(3))
            for y in range(abs(height)) for x in range(width)}


def icon_images(ico):
    """The images of an .ico: (width, height, bits per pixel, the pixels as (r, g, b, a) for a
    bitmap image, None for a PNG one)."""
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    assert kind == 1, "not an icon"
    images = []
    for i in range(count):
        w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        w, h, image = w or 256, h or 256, ico[offset:offset + size]
        if image.startswith(b"\x89PNG"):
            images.append((w, h, bits, None))
            continue
        # A bitmap: its header, then the colour rows bottom up (BGRA at 32 bits), then the
        # one-bit mask, which a 32-bit image's alpha supersedes.
        header, = struct.unpack_from("<I", image, 0)
        pixels = [tuple(image[header + 4 * (y * w + x) + c] for c in (2, 1, 0, 3))
                  for y in range(h) for x in range(w)] if bits == 32 else []
        images.append((w, h, bits, pixels))
    return images


class Zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(ZIP)
        cls.files = dict(entries(cls.zip))

    def test_every_text_file_reads_right_in_windows_viewers(self):
        # The game's files, its licence and README, the faces and their licence, and the
        # licences of the libraries in the program.
        for name in ["moguriko.exe", "mg-im.dat", "mg-human.bmp", "mg-syokuzai.bmp", "README.txt", "LICENSE.txt",
                     "fonts/ipag.ttf", "fonts/ipam.ttf", "fonts/IPA_Font_License.txt"]:
            self.assertIn(name, self.files)
        for library in ["SDL2", "freetype", "mingw-w64"]:
            self.assertTrue(any(n.startswith(f"licenses/{library}/") for n in self.files), f"no licence of {library}")

        texts = {n: d for n, d in self.files.items() if not n.lower().endswith(NOT_TEXT)}
        self.assertGreaterEqual(len(texts), 6)
        for name, data in texts.items():
            with self.subTest(name):
                # Explorer opens a .txt in Notepad and asks what to open anything else with.
                self.assertTrue(name.lower().endswith(".txt"), "not named .txt")
                # CRLF only: no line feed without its carriage return, no lone carriage return.
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "a line ends in LF alone")
                self.assertEqual(data.count(b"\r"), data.count(b"\r\n"), "a lone CR")
                self.assertTrue(data.endswith(b"\r\n"), "the last line has no line end")
                # UTF-8, and marked as such whenever it is more than ASCII: older Notepads and
                # Shift-JIS viewers read unmarked text in their own code page.
                body = data[len(BOM):] if data.startswith(BOM) else data
                body.decode("utf-8")
                self.assertNotIn(BOM, body, "a second byte-order mark")
                if not body.isascii():
                    self.assertTrue(data.startswith(BOM), "UTF-8 beyond ASCII without the byte-order mark")
        self.assertTrue(texts["README.txt"].startswith(BOM), "README.txt has no byte-order mark")
        self.assertRegex(texts["README.txt"][len(BOM):].decode("utf-8"), "モグリコ")

    def test_the_program_carries_its_manifest_and_icon_in_every_size_in_true_colour(self):
        with program(self.zip) as exe:
            manifest = subprocess.run([WRESTOOL, "-x", "--raw", "--type=24", exe.name],
                                      check=True, capture_output=True).stdout.decode("utf-8")
            # Without it Windows would scale the window up itself, blurred.
            self.assertRegex(manifest, r"<dpiAwareness[^>]*>PerMonitorV2")
            ico = subprocess.run([WRESTOOL, "-x", "--type=14", exe.name], check=True, capture_output=True).stdout
        with tempfile.NamedTemporaryFile(suffix=".ico") as f:
            f.write(ico)
            f.flush()
            listing = subprocess.run([ICOTOOL, "-l", f.name], check=True, capture_output=True, text=True).stdout
        listed = sorted((int(w), int(h), int(b)) for w, h, b in
                        re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listing))
        self.assertEqual(listed, [(s, s, 32) for s in ICON_SIZES], listing)

        # Up to 48 pixels the icon is the cook's own sprite, one to one or doubled: every pixel
        # is a colour of his sheet, wholly opaque or wholly clear. A picture shrunk or
        # smoothed would bring in colours of its own and half-clear edges.
        colours = sheet_colours(PEOPLE_SHEET)
        images = {w: pixels for w, _, _, pixels in icon_images(ico)}
        self.assertEqual(sorted(images), ICON_SIZES)
        for size in [s for s in ICON_SIZES if s <= 48]:
            with self.subTest(size=size):
                pixels = images[size]
                self.assertEqual(len(pixels), size * size)
                self.assertEqual({a for *_, a in pixels} - {0, 255}, set(), "half-clear pixels")
                opaque = [p[:3] for p in pixels if p[3] == 255]
                self.assertGreater(len(opaque), size * size // 3, "mostly empty")
                self.assertEqual(set(opaque) - colours, set(), "colours that are not the sprite's")

    def test_the_version_names_the_game_in_japanese_and_english(self):
        with program(self.zip) as exe:
            pe = pefile.PE(exe.name)
        version = re.search(r"moguriko-(\d+\.\d+\.\d+)-windows", ZIP).group(1)
        tables = {table.LangID.decode().upper(): {k.decode(): v.decode("utf-8") for k, v in table.entries.items()}
                  for info in pe.FileInfo[0] for table in getattr(info, "StringTable", [])}
        # Japanese and English, both Unicode (code page 1200), and both in the Translation
        # entry that names the languages a program has. pefile keeps only the last of its
        # pairs: the entry is read from the resource itself, its value the pairs of words
        # after its key, aligned to four bytes.
        self.assertEqual(sorted(tables), ["040904B0", "041104B0"])
        data = pe.__data__
        key = "Translation\0".encode("utf-16-le")
        at = data.find(key)
        self.assertGreater(at, 6, "no Translation entry")
        value_length, = struct.unpack_from("<H", data, at - 4)
        value = (at + len(key) + 3) // 4 * 4
        self.assertEqual(struct.unpack_from(f"<{value_length // 2}H", data, value), (0x0411, 1200, 0x0409, 1200))
        for lang, strings in tables.items():
            with self.subTest(lang):
                # Both names: windres reads the resource file as UTF-8 only when told to, and
                # would turn モグリコ into Latin-1 mojibake otherwise.
                self.assertIn("モグリコ", strings["ProductName"])
                self.assertIn("moguriko", strings["ProductName"])
                self.assertEqual(strings["OriginalFilename"], "moguriko.exe")
                self.assertEqual((strings["FileVersion"], strings["ProductVersion"]), (version, version))
                self.assertRegex(strings["LegalCopyright"], r"© \d{4} ")
                self.assertGreater(len(strings["FileDescription"]), len(strings["ProductName"]))
        japanese, english = tables["041104B0"], tables["040904B0"]
        for key in ["FileDescription", "LegalCopyright"]:
            with self.subTest(key):
                self.assertRegex(japanese[key], JAPANESE, "the Japanese text has no Japanese")
                self.assertNotRegex(english[key].replace("モグリコ", ""), JAPANESE, "the English text has Japanese")


if __name__ == "__main__":
    ZIP, PEOPLE_SHEET = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
