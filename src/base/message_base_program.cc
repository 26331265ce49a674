// The program-wide message base and the system's operations over it, for the callers
// that work on the one base of the program (reader, import, export, batch pack).
#include "base/message_base.h"
#include "store/store_io.h"

namespace zr::base {

MessageBase& TheMessageBase() {
  // The store's file system is made first so that it outlives the base, which closes the
  // store when the program ends without CloseMessageBase.
  store::RealStoreFileSystem();
  static MessageBase base;
  return base;
}

void ResetMessageBaseForTesting() {
  MessageBase& base = TheMessageBase();
  base.Close();
  base.Init({});
  base.Position() = SearchPosition{};
  base.SetReporter(nullptr);
}

void InitMessageBase(const std::vector<std::string>& parameters, Reporter& reporter) {
  TheMessageBase().SetReporter(&reporter);
  TheMessageBase().Init(parameters);
}

void OpenMessageBase() {
  TheMessageBase().Open();
}
void CreateMessageBase() {
  TheMessageBase().Create();
}
void CloseMessageBase() {
  TheMessageBase().Close();
}
bool FlushMessageBase() {
  return TheMessageBase().Flush();
}
store::RecordRef AddMessage(const MessageRecord& record) {
  return TheMessageBase().Add(record);
}

bool FindNextMatch(bool first, const SearchExample& example, MessageRecord& buffer,
                   store::RecordRef& ref) {
  return TheMessageBase().FindNext(first, example, buffer, ref);
}

bool FindPreviousMatch(bool first, const SearchExample& example, MessageRecord& buffer,
                       store::RecordRef& ref) {
  return TheMessageBase().FindPrevious(first, example, buffer, ref);
}

bool FindTextMatch(bool forward, bool first, const SearchExample& example,
                   const MessageBase::RecordTest& test, MessageRecord& buffer,
                   store::RecordRef& ref) {
  return TheMessageBase().FindWhere(forward, first, example, test, buffer, ref);
}

bool RewriteMessage(store::RecordRef ref, const MessageRecord& record) {
  return TheMessageBase().Rewrite(ref, record);
}

size_t ReadMessage(store::RecordRef ref, MessageRecord& buffer) {
  return TheMessageBase().Read(ref, buffer);
}

SearchPosition& CurrentSearchPosition() {
  return TheMessageBase().Position();
}

}  // namespace zr::base
