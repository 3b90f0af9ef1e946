// The game object: its construction, random numbers and the cook's grid.
#include "shell/form1.h"


namespace mg {

Form1::Form1() {
    rnd = [this] { return rng.uniform(); };
    // The first order label exists as designed; the other two are made at start-up.
    LblOrder[0].Visible = true;
}

double Form1::Rnd() {
    const double u = rnd();
    // A substituted source must still stay inside [0, 1).
    return (u >= 0.0 && u < 1.0) ? u : 0.0;
}

void Form1::build_cook_grid() {
    // x of column c in characters 3c+1..3c+3, y of row r in characters 10+3r..12+3r.
    static constexpr char kLiteral[] = "135167199 85165245325";
    auto num = [](int from) {  // three characters from a 1-based position
        int v = 0;
        for (int i = 0; i < 3; ++i) {
            const char ch = kLiteral[from - 1 + i];
            if (ch >= '0' && ch <= '9') v = v * 10 + (ch - '0');
        }
        return int16_t(v);
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            st.cook_grid[0][r][c] = num(3 * c + 1);
            st.cook_grid[1][r][c] = num(10 + 3 * r);
        }
    }
    // The trash-can place lies far to the right of the other counter places.
    st.cook_grid[0][3][2] = int16_t(st.cook_grid[0][3][2] + 336);
}

}  // namespace mg
