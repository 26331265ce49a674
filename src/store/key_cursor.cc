/*
 * Each cursor step clears the store status, finds the engine by serial number, runs one engine
 * operation on place_ and turns its code into the bool returned. The position lives wholly in
 * place_, which the engine receives on each call. Steps that yield a pair pass it out through
 * Deliver.
 */
#include "store/key_cursor.h"

#include "store/keyed_store.h"
#include "store/store_engine.h"
#include "store/store_status.h"

namespace zr::store {

namespace {

bool Deliver(int rc, const KeyRef& pair, RecordRef& ref, std::string& key) {
  // On a nonzero code the caller's ref and key keep their old values: a Search that ends in 10210
  // leaves both untouched.
  if (rc == 0) {
    ref = pair.ref;
    key = pair.key;
  }
  return FinishStoreOperation(rc);
}

}  // namespace

KeyCursor::KeyCursor(const KeyedStore& store, int index)
    : store_(store.engine_->Serial()), index_(index) {}

bool KeyCursor::IsOn(const KeyedStore& store, int index) const {
  // IsOpen is tested first, so engine_ is not dereferenced for a closed store.
  return store.IsOpen() && store_ == store.engine_->Serial() && index_ == index;
}

template <typename Step>
int KeyCursor::OnEngine(const Step& step) const {
  // Looked up afresh on each call, so no engine pointer is kept between steps; serial 0 skips the
  // lookup.
  StoreEngine* engine = store_ == 0 ? nullptr : OpenStoreEngine(store_);
  return engine ? step(*engine) : store_code::kNotOpen;
}

bool KeyCursor::Search(std::string_view key, RecordRef& ref, std::string& found) {
  ClearStoreStatus();
  const int rc = OnEngine([&](StoreEngine& e) { return e.SearchKey(index_, key, place_); });
  return Deliver(rc, place_.pair, ref, found);
}

bool KeyCursor::Find(RecordRef ref, std::string_view key) {
  ClearStoreStatus();
  // Deliver is not needed, as the caller already holds the pair.
  return FinishStoreOperation(
      OnEngine([&](StoreEngine& e) { return e.FindKeyAndRef(index_, ref, key, place_); }));
}

bool KeyCursor::Next(RecordRef& ref, std::string& key) {
  ClearStoreStatus();
  const int rc = OnEngine([&](StoreEngine& e) { return e.NextKey(index_, place_); });
  return Deliver(rc, place_.pair, ref, key);
}

bool KeyCursor::Prev(RecordRef& ref, std::string& key) {
  ClearStoreStatus();
  const int rc = OnEngine([&](StoreEngine& e) { return e.PrevKey(index_, place_); });
  return Deliver(rc, place_.pair, ref, key);
}

bool KeyCursor::Current(RecordRef& ref, std::string& key) {
  ClearStoreStatus();
  const int rc = OnEngine([&](StoreEngine& e) { return e.CheckCurrent(index_, place_); });
  return Deliver(rc, place_.pair, ref, key);
}

}  // namespace zr::store
