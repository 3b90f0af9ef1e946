// The kept days in the browser's own storage: one IndexedDB object store of days, each
// under its stamp (when it was played), holding its .mgday file and what the list shows of
// it. A day is added in a transaction of its own and never replaces another: it is kept
// whole or not at all. Persistent storage is asked for once, quietly, when the first day
// is kept. A storage that refuses (no IndexedDB, a private window, a full quota, a blocked
// or failed open) rejects with the reason; the game never waits for it.
'use strict';

(function (mg) {
  const NAME = 'moguriko', VERSION = 1, STORE = 'days';
  let opened = null;  // the promise of the database
  let askedPersist = false;

  const failure = (request) => request.error || new Error('the request failed');

  function open() {
    if (opened) return opened;
    opened = new Promise((resolve, reject) => {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
      const request = indexedDB.open(NAME, VERSION);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE, { keyPath: 'stamp' });
      request.onsuccess = () => {
        const db = request.result;
        // Another tab of a newer page wants the database: this one lets go.
        db.onversionchange = () => { db.close(); opened = null; };
        resolve(db);
      };
      request.onerror = () => reject(failure(request));
      request.onblocked = () => reject(new Error('the storage is held by another tab of the page'));
    });
    opened.catch(() => { opened = null; });
    return opened;
  }

  // One transaction on the store; resolves with `f`'s request's result once the
  // transaction has completed (and so is on the disk), rejects if it aborts.
  async function transact(mode, f) {
    const db = await open();
    return new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, mode, { durability: 'strict' });
      const request = f(tx.objectStore(STORE));
      tx.oncomplete = () => resolve(request.result);
      tx.onabort = () => reject(tx.error || failure(request));
      request.onerror = (e) => { e.preventDefault(); reject(failure(request)); };
    });
  }

  // Every kept day, in the order of their stamps.
  const all = () => transact('readonly', (store) => store.getAll());

  // Keeps `day` ({ stamp, text, ... }) under its stamp. A stamp already taken (two tabs
  // finishing days in one second) takes the first free "#n" after it; the same day twice
  // is kept once.
  async function add(day) {
    for (let n = 1; ; ++n) {
      const record = n === 1 ? day : { ...day, stamp: `${day.stamp} #${n}` };
      try {
        await transact('readwrite', (store) => store.add(record));
        break;
      } catch (e) {
        if (e.name !== 'ConstraintError' || n >= 100) throw e;
        const there = await transact('readonly', (store) => store.get(record.stamp));
        if (there && there.text === day.text) return there;
      }
    }
    persist();
    return day;
  }

  function persist() {
    if (askedPersist) return;
    askedPersist = true;
    const storage = navigator.storage;
    if (!storage || !storage.persist) return;
    storage.persisted().then((yes) => (yes ? true : storage.persist())).catch(() => {});
  }

  mg.keep = { all, add };
})(window.moguriko = window.moguriko || {});
