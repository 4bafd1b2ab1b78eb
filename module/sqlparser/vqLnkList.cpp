#include "sqlparser/vqLnkList.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "sqlparser/vqParserMemory.h"

// Nodes and registrations: blocks of one pool per family of lists.
namespace {

// The family numbers of the live pools (any thread): a number goes back when its pool goes, so
// that no two live chains share one.
class FamilyNumbers {
 public:
  uint64_t Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      const uint64_t n = free_.back();
      free_.pop_back();
      return n;
    }
    if (next_ >> kdllFamilyBits) throw EAssertionFailed("Too many lists alive");
    return next_++;
  }
  void Give(uint64_t ANumber) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(ANumber);
  }

 private:
  std::mutex mutex_;
  std::vector<uint64_t> free_;
  uint64_t next_ = 0;
};

FamilyNumbers& Families() {
  static FamilyNumbers* numbers = new FamilyNumbers();  // outlives every pool
  return *numbers;
}

}  // namespace

// The first four blocks lie inside the pool: a list's two sentinels and an item or two.
class TdllBlockPool
    : public vqmem::BlockPool<std::max(sizeof(TdllNode), sizeof(TdllPoolRecord)),
                              std::max(alignof(TdllNode), alignof(TdllPoolRecord)), 4> {
 public:
  TdllBlockPool() : familyKey(Families().Take() << kdllOrderBits) {}
  ~TdllBlockPool() { Families().Give(familyKey >> kdllOrderBits); }

  int refs = 1;  // the lists of the family
  const uint64_t familyKey;  // the family's number in the high bits of a node's key
};

// ---------------------------------------------------------------------------------------------
// Object reuse

namespace {

// List objects and bookmarks of up to 504 bytes are carved from chunks that stay for the process:
// an object takes its size rounded up to eight bytes and no heap header. They may be freed on any
// thread and outlive the thread that made them.
thread_local vqmem::CarvedBlocks<8, 504> listBlocks;

}  // namespace

void* TvqListBaseObject::operator new(std::size_t Size) {
  return listBlocks.Serves(Size) ? listBlocks.Allocate(Size) : ::operator new(Size);
}

void TvqListBaseObject::operator delete(void* P, std::size_t Size) noexcept {
  if (!P) return;
  if (listBlocks.Serves(Size))
    listBlocks.Release(P, Size);
  else
    ::operator delete(P);
}

namespace {

constexpr const char* SCantDeleteHeadTail = "Can't delete Head or Tail node";
constexpr const char* SNoHeadNode = "Invalid link list - no head node";
constexpr const char* SNoCurrentItem =
    "Either Bof or Eof is true - no current item for the operation";
constexpr const char* SNoItems = "There is no items in the list";
constexpr const char* SCursorNotInList = "New cursor is not part of the list";
constexpr const char* SMasterAsDataUser = "Can't add master list to the data users list";
constexpr const char* SNotMirroring =
    "List is not a mirroring list: Can't set the start or end postions";
constexpr const char* SNoSharedData =
    "Lists do not share data: Can't set the start or end postions";
constexpr const char* SBookmarkCantGet = "Invalid bookmark: Can't get the item";
constexpr const char* SBookmarkCantSet = "Invalid bookmark: Can't set the item";
constexpr const char* SBookmarkOtherData =
    "Invalid bookmark: the bookmark does not belong to the list's data";
constexpr const char* SHeadChange = "Changing Head node not allowed";
constexpr const char* STailChange = "Changing Tail node not allowed";

bool ShareData(const TvqSimpleDoubleList* a, const TvqSimpleDoubleList* b) {
  const TvqSharedDoubleList* sa = a ? a->AsSharedList() : nullptr;
  const TvqSharedDoubleList* sb = b ? b->AsSharedList() : nullptr;
  if (sa && sb && sa->DataOwner() && sa->DataOwner() == sb->DataOwner()) return true;
  if (sa && sa->DataOwner() == b) return true;
  if (sb && sb->DataOwner() == a) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TvqDoubleListCursor and TvqDoubleListBookmark

TvqDoubleListCursor::TvqDoubleListCursor(TvqSimpleDoubleList* AOwnerList, PdllNode ANode,
                                         ListCursor)
    : FCursorBits(kListCursorBit) {
  if (!AOwnerList) throw EAssertionFailed("Bookmark without list");
  if (AOwnerList != Owner()) throw EAssertionFailed("A list's cursor is held inside its list");
  SetCursorNode(ANode);
  SetValid(Cursor() != nullptr);
}

TvqDoubleListCursor::~TvqDoubleListCursor() {
  // Out of the cursor node's chain.
  TvqSimpleDoubleList::MoveKeptRecord(FCursorRecord, nullptr);
}

TvqDoubleListBookmark::TvqDoubleListBookmark(TvqSimpleDoubleList* AOwnerList, PdllNode ANode)
    : FList(AOwnerList) {
  if (!AOwnerList) throw EAssertionFailed("Bookmark without list");
  Owner()->AddKeptDataUser(FUserRecord, this, npSecondPass);
  try {
    SetCursorNode(ANode);
  } catch (...) {
    TvqSimpleDoubleList::MoveKeptRecord(FUserRecord, nullptr);
    throw;
  }
  SetValid(Cursor() != nullptr);
}

TvqDoubleListBookmark::~TvqDoubleListBookmark() {
  // Out of the list's data users (the cursor node's chain: the base).
  TvqSimpleDoubleList::MoveKeptRecord(FUserRecord, nullptr);
}

void TvqDoubleListBookmark::OwnerListDestroyed() {
  if (!Owner()) return;
  TvqDoubleListCursor::OwnerListDestroyed();
  TvqSimpleDoubleList::MoveKeptRecord(FUserRecord, nullptr);
}

void TvqDoubleListCursor::ThrowInvalid() { throw EAssertionFailed("Bookmark used while invalid"); }

void TvqDoubleListCursor::MoveTo(PdllNode ANode) {
  if (ANode == Cursor()) return;
  // From node to node the registration itself moves: a cursor walking a long list allocates
  // nothing and searches for nothing.
  TvqSimpleDoubleList::MoveKeptRecord(FCursorRecord, ANode);
  SetCursor(ANode);
  // An insertion concerns a bookmark only at an end of its list (NodeChanged); for the cursor of
  // a list, the list tells when an end comes onto it (TvqSharedDoubleList::MoveBoundary).
  if (FCursorRecord.Linked())
    FCursorRecord.SetSkipInserts(IsListCursor() && ANode != Owner()->Head() &&
                                 ANode != Owner()->Tail());
}

void TvqDoubleListCursor::SetCursorNode(PdllNode ANode) {
  if (ANode == Cursor()) return;
  if (ANode && (!Owner() || !Owner()->IsNodeInList(ANode)))
    throw EvqLinkListError(SCursorNotInList);
  MoveTo(ANode);
}

bool TvqDoubleListCursor::Bof() const {
  RequireValid();
  return Cursor() == Owner()->Head();
}

bool TvqDoubleListCursor::Eof() const {
  RequireValid();
  return Cursor() == Owner()->Tail();
}

void TvqDoubleListCursor::First() {
  RequireValid();
  MoveTo(Owner()->Head()->dllnNext);
}

void TvqDoubleListCursor::Last() {
  RequireValid();
  MoveTo(Owner()->Tail()->dllnPrev);
}

void TvqDoubleListCursor::Next() {
  if (Eof()) return;
  // A bookmark left outside a moved window may sit on the owner's last sentinel.
  if (Cursor()->dllnNext) MoveTo(Cursor()->dllnNext);
}

void TvqDoubleListCursor::Previous() {
  if (Bof()) return;
  if (Cursor()->dllnPrev) MoveTo(Cursor()->dllnPrev);
}

void TvqDoubleListCursor::Reset() {
  RequireValid();
  MoveTo(Owner()->Head());
}

void* TvqDoubleListCursor::GetItem() const {
  if (!Valid() || !Cursor()) throw EvqListBookmarkError(SBookmarkCantGet);
  return Cursor()->dllnData;
}

void TvqDoubleListCursor::SetItemValue(void* Value) {
  if (!Valid() || !Cursor()) throw EvqListBookmarkError(SBookmarkCantSet);
  Owner()->SetNodeData(Cursor(), Value);
}

bool TvqDoubleListCursor::IsValidForList(const TvqSimpleDoubleList* List) const {
  if (List == Owner()) return Valid();
  if (!Valid() || !List) return false;
  return ShareData(List, Owner()) && List->IsNodeInList(Cursor());
}

void TvqDoubleListCursor::Syncronize(const TvqDoubleListCursor* ABookmark) {
  if (!ABookmark || !ABookmark->IsValidForList(Owner()))
    throw EvqLinkListError(SBookmarkOtherData);
  RequireValid();
  SetCursorNode(ABookmark->Cursor());
}

void TvqDoubleListCursor::NodeChanged(PdllNode Node, int Operation, int Relation) {
  if (!Valid()) return;
  if (Operation == dllOpInsert && Node == Cursor()) {
    // A strict boundary of a mirror moved onto a node inserted next to it: a bookmark on the old
    // boundary (at Bof or Eof) stays at Bof or Eof instead of being left outside the window.
    if (Relation == dllRelPrevious && Node->dllnPrev == Owner()->Tail())
      MoveTo(Owner()->Tail());
    else if (Relation == dllRelNext && Node->dllnNext == Owner()->Head())
      MoveTo(Owner()->Head());
  } else if (Operation == dllOpDelete && Relation == dllRelSelf && Node == Cursor()) {
    if (Eof())
      Previous();
    else
      Next();
  } else if (Operation == dllOpClear) {
    Reset();
  }
}

void TvqDoubleListCursor::OwnerListDestroyed() {
  if (!Owner()) return;
  MoveTo(nullptr);
  SetValid(false);
  SetOwner(nullptr);
}

// ---------------------------------------------------------------------------------------------
// TvqSimpleDoubleList

TvqSimpleDoubleList::TvqSimpleDoubleList() { CreateSentinels(); }

TvqSimpleDoubleList::~TvqSimpleDoubleList() {
  FinalizeList();
  if (FPoolViaOwner || !FPoolLink) return;
  auto* pool = static_cast<TdllBlockPool*>(FPoolLink);
  if (--pool->refs == 0) delete pool;
}

inline TdllBlockPool& TvqSimpleDoubleList::Pool() {
  // A data owner holds its pool itself.
  if (FPoolViaOwner) return static_cast<TvqSimpleDoubleList*>(FPoolLink)->Pool();
  if (!FPoolLink) [[unlikely]]
    MakePool();
  return *static_cast<TdllBlockPool*>(FPoolLink);
}

void TvqSimpleDoubleList::MakePool() { FPoolLink = new TdllBlockPool(); }

void TvqSimpleDoubleList::LinkPoolThrough(TvqSimpleDoubleList* AOwner) {
  if (!AOwner || AOwner == this || FPoolViaOwner || FPoolLink)
    throw EAssertionFailed("A mirror takes its pool from its data owner once");
  // The owner's pool is made now, so that the owner holds it before any block is taken.
  AOwner->Pool();
  FPoolLink = AOwner;
  FPoolViaOwner = true;
}

void TvqSimpleDoubleList::UnlinkPoolOwner() {
  if (!FPoolViaOwner) return;
  TdllBlockPool* pool = &Pool();
  ++pool->refs;
  FPoolViaOwner = false;
  FPoolLink = pool;
}

PdllNode TvqSimpleDoubleList::AllocNode() {
  TdllBlockPool& pool = Pool();
  PdllNode node = new (pool.Allocate()) TdllNode();
  // One pool per family of lists, and one chain of nodes per family.
  node->dllnKey = pool.familyKey;
  return node;
}

namespace {
// Room left between neighbours by appending and at most by renumbering.
constexpr uint64_t kOrderStep = uint64_t{1} << 20;
}  // namespace

inline void TvqSimpleDoubleList::OrderNewNode(PdllNode Node) {
  // Neighbours of one family: the keys differ as their ordinals do.
  const uint64_t before = Node->dllnPrev->dllnKey;
  const uint64_t gap = Node->dllnNext->dllnKey - before;
  if (gap >= 2) [[likely]] {
    Node->dllnKey = before + std::min(gap / 2, kOrderStep);
    return;
  }
  RenumberChain(Node);
}

void TvqSimpleDoubleList::RenumberChain(PdllNode Node) {
  // Spreads the nodes of a stretch around Node evenly over the ordinals between its ends, the
  // stretch doubling until each node gets room for kMinRoom insertions again (amortised, a few
  // steps per insertion whatever the insertions' order). Only when the whole chain is too dense
  // is it numbered again from 0, its last sentinel keeping the largest ordinal; the nodes then
  // take at most half of the ordinals, so that as many appends again find room.
  constexpr uint64_t kMinRoom = uint64_t{1} << 10;
  PdllNode lo = Node->dllnPrev;
  PdllNode hi = Node->dllnNext;
  uint64_t inner = 1;  // nodes strictly between lo and hi
  while (lo->dllnPrev || hi->dllnNext) {
    for (uint64_t k = inner; k > 0; --k) {
      if (lo->dllnPrev) {
        lo = lo->dllnPrev;
        ++inner;
      }
      if (hi->dllnNext) {
        hi = hi->dllnNext;
        ++inner;
      }
    }
    const uint64_t step = (hi->dllnKey - lo->dllnKey) / (inner + 1);
    if (step >= kMinRoom) {
      uint64_t key = lo->dllnKey;
      for (PdllNode node = lo->dllnNext; node != hi; node = node->dllnNext)
        node->dllnKey = key += step;
      return;
    }
  }
  uint64_t count = 0;
  for (PdllNode node = lo; node; node = node->dllnNext) ++count;
  const uint64_t step = std::max<uint64_t>(1, std::min(kOrderStep, (kdllOrderMask / 2) / count));
  const uint64_t family = Node->dllnKey & ~kdllOrderMask;
  uint64_t order = 0;
  for (PdllNode node = lo; node; node = node->dllnNext, order += step)
    node->dllnKey = family | (node->dllnNext ? order : kdllOrderMask);
}

void TvqSimpleDoubleList::FreeNode(PdllNode Node) {
  if (!Node) return;
  FreeRecords(&Node->dllnNotifiers);
  Node->~TdllNode();
  Pool().Release(Node);
}

void TvqSimpleDoubleList::CreateSentinels() {
  FHead = AllocNode();
  FTail = AllocNode();
  FHead->dllnNext = FTail;
  FTail->dllnPrev = FHead;
  FTail->dllnKey |= kdllOrderMask;  // the head keeps ordinal 0
}

void TvqSimpleDoubleList::FreeSentinels() {
  FreeNode(FHead);
  FreeNode(FTail);
  FHead = nullptr;
  FTail = nullptr;
}

void TvqSimpleDoubleList::FinalizeList() {
  if (FFinalized) return;
  FFinalized = true;
  DestroyList();
  FreeRecords(&FDataUserList);
}

void TvqSimpleDoubleList::DestroyList() {
  if (FDataUserList) NotifyListDestroyed();
  Clear();
  FreeSentinels();
}

void TvqSimpleDoubleList::NotifyListDestroyed() {
  while (FDataUserList) {
    TvqListBaseObject* user = RequesterOf(FDataUserList, true);
    user->OwnerListDestroyed();
    // Every data user removes its registration there; one that does not is dropped, so that
    // nothing is left pointing at this list.
    if (FDataUserList && RequesterOf(FDataUserList, true) == user)
      RemoveRecord(&FDataUserList, true, user);
  }
}

TvqListBaseObject* TvqSimpleDoubleList::RequesterOf(const TdllNotifyRecord* ARecord,
                                                    bool AUserChain) {
  // A held registration is the first member of the class its observer derives from.
  auto* record = const_cast<TdllNotifyRecord*>(ARecord);
  switch (record->Kind()) {
    case TdllNotifyRecord::kPoolBlock:
      return static_cast<const TdllPoolRecord*>(ARecord)->Requester();
    case TdllNotifyRecord::kNodeCursor:  // == kUserBookmark
      if (AUserChain)
        return static_cast<TvqDoubleListBookmark*>(
            reinterpret_cast<TdllBookmarkUserRegistration*>(record));
      return static_cast<TvqDoubleListCursor*>(reinterpret_cast<TdllCursorRegistration*>(record));
    case TdllNotifyRecord::kNodeHead:  // == kUserMirror
      if (AUserChain)
        return static_cast<TvqSharedDoubleList*>(
            reinterpret_cast<TdllMirrorUserRegistration*>(record));
      return static_cast<TvqSharedDoubleList*>(reinterpret_cast<TdllHeadRegistration*>(record));
    default:
      return static_cast<TvqSharedDoubleList*>(reinterpret_cast<TdllTailRegistration*>(record));
  }
}

TvqNotificationPass TvqSimpleDoubleList::PassOf(const TdllNotifyRecord* ARecord,
                                                bool /*AUserChain*/) {
  // Cursors and bookmarks hear after the mirrors, in a node's chain as among the data users.
  switch (ARecord->Kind()) {
    case TdllNotifyRecord::kPoolBlock:
      return static_cast<const TdllPoolRecord*>(ARecord)->NotifyPass();
    case TdllNotifyRecord::kNodeCursor:  // == kUserBookmark
      return npSecondPass;
    default:
      return npFirstPass;
  }
}

namespace {

static_assert(std::is_standard_layout_v<TdllNotifyRecord> &&
              std::is_standard_layout_v<TdllCursorRegistration> &&
              std::is_standard_layout_v<TdllBookmarkUserRegistration> &&
              std::is_standard_layout_v<TdllHeadRegistration> &&
              std::is_standard_layout_v<TdllTailRegistration> &&
              std::is_standard_layout_v<TdllMirrorUserRegistration>);

void LinkInChain(PdllNotifyRecord record, PdllNotifyRecord* chain) {
  record->SetPrevLink(chain);
  record->dllNextNotifier = *chain;
  if (*chain) (*chain)->SetPrevLink(&record->dllNextNotifier);
  *chain = record;
}

void UnlinkFromChain(PdllNotifyRecord record) {
  PdllNotifyRecord* link = record->PrevLink();
  *link = record->dllNextNotifier;
  if (record->dllNextNotifier) record->dllNextNotifier->SetPrevLink(link);
  record->dllNextNotifier = nullptr;
  record->SetPrevLink(nullptr);
}

}  // namespace

// The lists' own requesters (bookmarks, mirrors) keep their registrations and never search for
// them; the chains searched here are those of other observers.
PdllNotifyRecord TvqSimpleDoubleList::FindRecord(PdllNotifyRecord* Chain, bool AUserChain,
                                                 const TvqListBaseObject* Requester) {
  for (PdllNotifyRecord r = *Chain; r; r = r->dllNextNotifier)
    if (RequesterOf(r, AUserChain) == Requester) return r;
  return nullptr;
}

void TvqSimpleDoubleList::AddRecord(PdllNotifyRecord* Chain, TvqListBaseObject* Requester,
                                    TvqNotificationPass Pass) {
  auto* record = new (Pool().Allocate()) TdllPoolRecord();
  record->Assign(Requester, Pass);
  LinkInChain(record, Chain);
}

bool TvqSimpleDoubleList::RemoveRecord(PdllNotifyRecord* Chain, bool AUserChain,
                                       const TvqListBaseObject* Requester) {
  PdllNotifyRecord gone = FindRecord(Chain, AUserChain, Requester);
  if (!gone) return false;
  ReleaseRecord(gone);
  return true;
}

void TvqSimpleDoubleList::ReleaseRecord(PdllNotifyRecord Record) {
  UnlinkFromChain(Record);
  if (Record->Kept()) return;  // its requester holds it
  auto* block = static_cast<TdllPoolRecord*>(Record);
  block->~TdllPoolRecord();
  Pool().Release(block);
}

void TvqSimpleDoubleList::LinkKeptRecord(TdllNotifyRecord& AKept, PdllNotifyRecord* Chain) {
  if (AKept.Linked()) UnlinkFromChain(&AKept);
  AKept.SetSkipInserts(false);
  LinkInChain(&AKept, Chain);
}

void TvqSimpleDoubleList::MoveKeptRecord(TdllNotifyRecord& AKept, PdllNode ANode) {
  if (ANode) {
    if (AKept.Linked()) {
      // The flags stay as they are.
      UnlinkFromChain(&AKept);
      LinkInChain(&AKept, &ANode->dllnNotifiers);
    } else {
      LinkKeptRecord(AKept, &ANode->dllnNotifiers);
    }
  } else if (AKept.Linked()) {
    UnlinkFromChain(&AKept);
  }
}

void TvqSimpleDoubleList::AddKeptDataUser(TdllNotifyRecord& AKept, TvqListBaseObject* User,
                                          TvqNotificationPass /*Pass*/) {
  // The pass of a kept registration is that of its kind.
  if (User == this) throw EvqLinkListError(SMasterAsDataUser);
  LinkKeptRecord(AKept, &FDataUserList);
}

void TvqSimpleDoubleList::FreeRecords(PdllNotifyRecord* Chain) {
  while (*Chain) ReleaseRecord(*Chain);
}

void TvqSimpleDoubleList::NotifyRecords(PdllNotifyRecord* Chain, bool AUserChain, PdllNode Node,
                                        int Operation, int Relation) {
  // First pass. The second one walks the chain again only when it may hold second-pass records:
  // one was met, or the chain's first record changed while the first pass ran.
  const bool insert = Operation == dllOpInsert;
  const PdllNotifyRecord first = *Chain;
  bool second = false;
  for (PdllNotifyRecord record = first; record;) {
    PdllNotifyRecord next = record->dllNextNotifier;
    if (!insert || !record->SkipInserts()) {
      if (PassOf(record, AUserChain) == npFirstPass)
        RequesterOf(record, AUserChain)->NodeChanged(Node, Operation, Relation);
      else
        second = true;
    }
    record = next;
  }
  if (!second && *Chain == first) return;
  for (PdllNotifyRecord record = *Chain; record;) {
    PdllNotifyRecord next = record->dllNextNotifier;
    if (PassOf(record, AUserChain) == npSecondPass && (!insert || !record->SkipInserts()))
      RequesterOf(record, AUserChain)->NodeChanged(Node, Operation, Relation);
    record = next;
  }
}

void TvqSimpleDoubleList::AddDataUser(TvqListBaseObject* User, TvqNotificationPass Pass) {
  if (User == this) throw EvqLinkListError(SMasterAsDataUser);
  AddRecord(&FDataUserList, User, Pass);
}

void TvqSimpleDoubleList::RemoveDataUser(TvqListBaseObject* User) {
  RemoveRecord(&FDataUserList, true, User);
}

void TvqSimpleDoubleList::AddNodeNotifier(PdllNode Node, TvqListBaseObject* Requester,
                                          TvqNotificationPass Pass) {
  if (Node) AddRecord(&Node->dllnNotifiers, Requester, Pass);
}

void TvqSimpleDoubleList::RemoveNodeNotifier(PdllNode Node, TvqListBaseObject* Requester) {
  if (!Node) return;
  if (!RemoveRecord(&Node->dllnNotifiers, false, Requester))
    throw EAssertionFailed("Node notifier removed that was never added");
}

void TvqSimpleDoubleList::InitHeadTail() {
  if (!FHead) CreateSentinels();
}

void TvqSimpleDoubleList::ItemChanged(void* /*Item*/, int /*Operation*/) {}

void TvqSimpleDoubleList::NotifyNodeChange(PdllNode Node, int Operation) {
  if (Operation == dllOpClear) {
    NotifyRecords(&FDataUserList, true, Node, Operation, dllRelSelf);
    return;
  }
  if (!Node) return;
  NotifyNodeRecords(Node, Operation, dllRelSelf);
  if (PdllNode next = Node->dllnNext) NotifyNodeRecords(next, Operation, dllRelPrevious);
  if (PdllNode prev = Node->dllnPrev) NotifyNodeRecords(prev, Operation, dllRelNext);
}

void TvqSimpleDoubleList::SetHead(PdllNode /*Node*/) { throw EAssertionFailed(SHeadChange); }

void TvqSimpleDoubleList::SetTail(PdllNode /*Node*/) { throw EAssertionFailed(STailChange); }

void TvqSimpleDoubleList::Clear() { ClearNodes(false); }

void TvqSimpleDoubleList::ClearNodes(bool AFromTail) {
  if (!FHead) return;
  NotifyNodeChange(nullptr, dllOpClear);
  // The sentinel's link on the side the walk starts from always points at the next node to go.
  const PdllNode TdllNode::*step = AFromTail ? &TdllNode::dllnPrev : &TdllNode::dllnNext;
  PdllNode& edge = AFromTail ? FTail->dllnPrev : FHead->dllnNext;
  const PdllNode stop = AFromTail ? FHead : FTail;
  PdllNode node = edge;
  while (node && node != stop) {
    PdllNode following = node->*step;
    edge = following;
    void* item = node->dllnData;
    FreeNode(node);
    if (item) ItemChanged(item, dllOpClear);
    node = following;
  }
  FHead->dllnNext = FTail;
  FTail->dllnPrev = FHead;
}

PdllNode TvqSimpleDoubleList::InsertNodeAfter(void* Item, PdllNode Node) {
  if (!Node || !FHead) throw EvqLinkListError(SNoHeadNode);
  // Never after a tail: the list's own, or the last sentinel of the nodes' owner.
  if (Node == FTail || !Node->dllnNext) Node = Node->dllnPrev;
  if (!Node) throw EAssertionFailed("Insertion before the first sentinel");
  PdllNode created = AllocNode();
  created->dllnData = Item;
  created->dllnPrev = Node;
  created->dllnNext = Node->dllnNext;
  Node->dllnNext->dllnPrev = created;
  Node->dllnNext = created;
  OrderNewNode(created);
  NotifyNodeChange(created, dllOpInsert);
  if (Item) ItemChanged(Item, dllOpInsert);
  return created;
}

void TvqSimpleDoubleList::DeleteNode(PdllNode Node) {
  if (!Node) throw EAssertionFailed("No node to delete");
  if (Node == FHead || Node == FTail || !Node->dllnPrev || !Node->dllnNext)
    throw EvqLinkListError(SCantDeleteHeadTail);
  Node->dllnPrev->dllnNext = Node->dllnNext;
  Node->dllnNext->dllnPrev = Node->dllnPrev;
  NotifyNodeChange(Node, dllOpDelete);
  void* item = Node->dllnData;
  FreeNode(Node);
  if (item) ItemChanged(item, dllOpClear);
}

void TvqSimpleDoubleList::SetNodeData(PdllNode Node, void* Item) {
  if (!Node || Node == FHead || Node == FTail || !Node->dllnPrev || !Node->dllnNext)
    throw EAssertionFailed("SetNodeData needs an item node");
  void* old = Node->dllnData;
  if (old == Item) return;
  NodeDataChanging(Node);
  Node->dllnData = Item;
  if (old) ItemChanged(old, dllOpClear);
  if (Item) ItemChanged(Item, dllOpInsert);
}

PdllNode TvqSimpleDoubleList::FindNode(const void* Item) const {
  if (!FHead) throw EvqLinkListError(SNoHeadNode);
  // Items held once and a tail after the head: the same nodes lie between them either way.
  if (FItemsDistinct && FTail != FHead && IsAtOrAfter(FHead, FTail)) {
    for (PdllNode node = FTail->dllnPrev; node != FHead; node = node->dllnPrev)
      if (node->dllnData == Item) return node;
    return nullptr;
  }
  for (PdllNode node = FHead->dllnNext; node && node != FTail; node = node->dllnNext)
    if (node->dllnData == Item) return node;
  return nullptr;
}

// The nodes met walking from the head up to the tail (both included), or up to the chain's end
// when the tail does not lie after the head.
bool TvqSimpleDoubleList::IsNodeInList(const TdllNode* Node) const {
  if (!Node || !FHead) return false;
  if (!IsAtOrAfter(FHead, Node)) return false;
  if (FTail && IsAtOrAfter(FHead, FTail)) return Node->dllnKey <= FTail->dllnKey;
  return true;
}

bool TvqSimpleDoubleList::IsReachable(const TdllNode* AFrom, const TdllNode* ATo) {
  return IsAtOrAfter(AFrom, ATo);
}

// ---------------------------------------------------------------------------------------------
// TvqDoubleList

TvqDoubleList::TvqDoubleList() {
  FCount = 0;
  MakeCursor(FHead);
}

void TvqDoubleList::MakeCursor(PdllNode ANode) {
  DropCursor();
  ::new (static_cast<void*>(FCursorStorage))
      TvqDoubleListCursor(this, ANode, TvqDoubleListCursor::ListCursor{});
  FCursorMade = true;
}

TvqDoubleList::~TvqDoubleList() {
  FinalizeList();
  DropCursor();
}

void TvqDoubleList::DestroyList() {
  DropCursor();
  TvqSimpleDoubleList::DestroyList();
}

void TvqDoubleList::InitHeadTail() {
  TvqSimpleDoubleList::InitHeadTail();
  FCount = 0;
}

void TvqDoubleList::NotifyNodeChange(PdllNode Node, int Operation) {
  TvqSimpleDoubleList::NotifyNodeChange(Node, Operation);
  // The cursor last, as the oldest of the bookmarks.
  if (Operation == dllOpClear && FCursorMade) CursorRef().NodeChanged(Node, Operation, dllRelSelf);
  switch (Operation) {
    case dllOpInsert:
      ++FCount;
      break;
    case dllOpDelete:
      --FCount;
      break;
    case dllOpClear:
      FCount = 0;
      break;
  }
}

void* TvqDoubleList::GetCurrentItem() const {
  if (Bof() || Eof()) throw EvqLinkListError(SNoCurrentItem);
  return CursorRef().Item();
}

void TvqDoubleList::SetCurrentItemValue(void* Value) { CursorRef().SetItem(Value); }

bool TvqDoubleList::GetIsEmpty() const { return !FHead || FHead->dllnNext == FTail; }

void TvqDoubleList::Add(void* Item) { InsertNodeAfter(Item, FTail); }

void TvqDoubleList::CopyListContest(TvqDoubleList* ACopyList) {
  Clear();
  ACopyList->First();
  while (!ACopyList->Eof()) {
    Add(ACopyList->CurrentItem());
    ACopyList->Next();
  }
}

std::unique_ptr<TvqDoubleListBookmark> TvqDoubleList::GetBookmark() {
  auto bookmark = std::make_unique<TvqDoubleListBookmark>(this, nullptr);
  PlaceOnCursor(bookmark.get());
  return bookmark;
}

void TvqDoubleList::PlaceOnCursor(TvqDoubleListCursor* ABookmark) {
  if (ABookmark->Owner() != this) throw EAssertionFailed("Bookmark of another list");
  // The cursor lies in the list: no need to walk it.
  ABookmark->MoveTo(CursorNode());
  ABookmark->SetValid(ABookmark->Cursor() != nullptr);
}

void TvqDoubleList::InsertAfterCurrent(void* AItem, bool MoveCursorToNewItem) {
  PdllNode created = InsertNodeAfter(AItem, CursorNode());
  if (MoveCursorToNewItem) CursorRef().MoveTo(created);
}

// The list's own cursor, while valid, is on this list: its moves read the list's ends directly,
// as the cursor's own moves do through its list.
void TvqDoubleList::First() {
  TvqDoubleListCursor& cursor = CursorRef();
  cursor.RequireValid();
  cursor.MoveTo(FHead->dllnNext);
}

void TvqDoubleList::Last() {
  TvqDoubleListCursor& cursor = CursorRef();
  cursor.RequireValid();
  cursor.MoveTo(FTail->dllnPrev);
}

void TvqDoubleList::Next() {
  TvqDoubleListCursor& cursor = CursorRef();
  cursor.RequireValid();
  if (cursor.Cursor() == FTail) return;
  if (cursor.Cursor()->dllnNext) cursor.MoveTo(cursor.Cursor()->dllnNext);
}

void TvqDoubleList::Previous() {
  TvqDoubleListCursor& cursor = CursorRef();
  cursor.RequireValid();
  if (cursor.Cursor() == FHead) return;
  if (cursor.Cursor()->dllnPrev) cursor.MoveTo(cursor.Cursor()->dllnPrev);
}

bool TvqDoubleList::Bof() const {
  const TvqDoubleListCursor& cursor = CursorRef();
  cursor.RequireValid();
  return cursor.Cursor() == FHead;
}

bool TvqDoubleList::Eof() const {
  const TvqDoubleListCursor& cursor = CursorRef();
  cursor.RequireValid();
  return cursor.Cursor() == FTail;
}

void TvqDoubleList::DeleteCurrent() {
  if (Bof() || Eof()) throw EvqLinkListError(SNoCurrentItem);
  DeleteNode(CursorNode());
}

void TvqDoubleList::GotoBookmark(const TvqDoubleListCursor* ABookmark) {
  CursorRef().Syncronize(ABookmark);
}

bool TvqDoubleList::Locate(const void* AItem) {
  PdllNode node = FindNode(AItem);
  if (!node) return false;
  CursorRef().MoveTo(node);
  return true;
}

void TvqDoubleList::Pack() {
  PdllNode node = FHead->dllnNext;
  while (node && node != FTail) {
    PdllNode next = node->dllnNext;
    if (!node->dllnData) DeleteNode(node);
    node = next;
  }
}

void TvqDoubleList::Remove(const void* Item) {
  if (PdllNode node = FindNode(Item)) DeleteNode(node);
}

void* TvqDoubleList::FirstItem() const {
  if (IsEmpty()) throw EvqLinkListError(SNoItems);
  return FHead->dllnNext->dllnData;
}

void TvqDoubleList::SetFirstItem(void* Value) {
  if (IsEmpty()) throw EvqLinkListError(SNoItems);
  SetNodeData(FHead->dllnNext, Value);
}

void* TvqDoubleList::LastItem() const {
  if (IsEmpty()) throw EvqLinkListError(SNoItems);
  return FTail->dllnPrev->dllnData;
}

void TvqDoubleList::SetLastItem(void* Value) {
  if (IsEmpty()) throw EvqLinkListError(SNoItems);
  SetNodeData(FTail->dllnPrev, Value);
}

// ---------------------------------------------------------------------------------------------
// TvqSharedDoubleList

TvqSharedDoubleList::TvqSharedDoubleList() : TvqDoubleList() {
  FIsSharedList = true;
  FIsDataOwner = true;
}

TvqSharedDoubleList::TvqSharedDoubleList(TvqDoubleList* AMirroredList) : TvqDoubleList(NoInit{}) {
  InitMirror(AMirroredList, false);
}

TvqSharedDoubleList::TvqSharedDoubleList(TvqDoubleList* AMirroredList, AroundCursor)
    : TvqDoubleList(NoInit{}) {
  InitMirror(AMirroredList, true);
}

TvqSharedDoubleList::TvqSharedDoubleList(TvqDoubleList* AMirroredList, const Anchored& AWindow)
    : TvqDoubleList(NoInit{}) {
  FIsDataOwner = false;
  if (!AMirroredList) throw EAssertionFailed("Mirror of no list");
  FIsSharedList = true;
  TvqSharedDoubleList* shared = AMirroredList->AsSharedList();
  TvqDoubleList* owner = shared ? shared->DataOwner() : AMirroredList;
  if (!owner || !AMirroredList->Head()) throw EAssertionFailed("Mirror of a list without data");
  LinkPoolThrough(owner);
  owner->AddKeptDataUser(FUserRecord, this, npFirstPass);
  try {
    FStrictStartPos = true;
    FStrictEndPos = AWindow.StrictEnd;
    FHead = AWindow.Head;
    MoveKeptRecord(FHeadRecord, FHead);
    FTail = AWindow.Tail;
    MoveKeptRecord(FTailRecord, FTail);
    if (FTailRecord.Linked()) FTailRecord.SetSkipInserts(!FStrictEndPos);
    TvqSharedDoubleList::InitHeadTail();
    MakeCursor(AWindow.Cursor);
  } catch (...) {
    FinalizeList();
    throw;
  }
}

bool TvqSharedDoubleList::IsItemInWindow(const TvqDoubleList* AList, const TdllNode* ANode) {
  const PdllNode head = AList->Head();
  const PdllNode tail = AList->Tail();
  return ANode && AList->CursorObj() && AList->CursorObj()->Valid() && ANode != head &&
         ANode != tail && ANode->dllnPrev && ANode->dllnNext && IsAtOrAfter(head, ANode) &&
         IsAtOrAfter(ANode, tail);
}

void TvqSharedDoubleList::InitMirror(TvqDoubleList* AMirroredList, bool AAroundCursor) {
  FIsDataOwner = false;
  if (!AMirroredList) throw EAssertionFailed("Mirror of no list");
  FIsSharedList = true;
  TvqDoubleList* owner = AMirroredList;
  if (TvqSharedDoubleList* shared = AMirroredList->AsSharedList()) {
    owner = shared->DataOwner();
    FStrictStartPos = shared->FStrictStartPos;
    FStrictEndPos = shared->FStrictEndPos;
  }
  if (!owner || !AMirroredList->Head()) throw EAssertionFailed("Mirror of a list without data");
  // Nodes inserted through the mirror are the owner's: they come from the owner's pool. The owner
  // is found through the pool's link from here on.
  LinkPoolThrough(owner);
  owner->AddKeptDataUser(FUserRecord, this, npFirstPass);
  try {
    PdllNode cursor = AMirroredList->CursorNode();
    if (AAroundCursor && IsItemInWindow(AMirroredList, cursor)) {
      // What the anchoring below leaves for an item inside the window, set at once: a strict
      // start on the node before it, an end that is not strict on the node after it, the cursor
      // on the item (between its window's ends: insertions skip it). Each registration goes
      // first in its node's chain, as the moves leave it.
      FStrictStartPos = true;
      FStrictEndPos = false;
      FHead = cursor->dllnPrev;
      MoveKeptRecord(FHeadRecord, FHead);
      FTail = cursor->dllnNext;
      MoveKeptRecord(FTailRecord, FTail);
      FTailRecord.SetSkipInserts(true);
      TvqSharedDoubleList::InitHeadTail();
      MakeCursor(cursor);
      return;
    }
    SetHead(AMirroredList->Head());
    SetTail(AMirroredList->Tail());
    TvqSharedDoubleList::InitHeadTail();
    MakeCursor(cursor ? cursor : FHead);
    if (!cursor) CursorRef().SetCursorNode(nullptr);
    if (AAroundCursor) {
      SetStartPos(AMirroredList, true);
      SetEndPos(AMirroredList, false);
    }
  } catch (...) {
    FinalizeList();
    throw;
  }
}

TvqSharedDoubleList::~TvqSharedDoubleList() {
  FinalizeList();
  FIsSharedList = false;
  // Never left in a chain.
  MoveKeptRecord(FHeadRecord, nullptr);
  MoveKeptRecord(FTailRecord, nullptr);
  MoveKeptRecord(FUserRecord, nullptr);
}

void TvqSharedDoubleList::DestroyList() {
  if (!FIsDataOwner) {
    if (FDataUserList) NotifyListDestroyed();
    if (DataOwner()) {
      SetTail(nullptr);
      SetHead(nullptr);
      MoveKeptRecord(FUserRecord, nullptr);
    }
    FHead = nullptr;
    FTail = nullptr;
    UnlinkPoolOwner();
  }
  TvqDoubleList::DestroyList();
}

void TvqSharedDoubleList::OwnerListDestroyed() {
  if (FIsDataOwner || !DataOwner()) return;
  NotifyListDestroyed();
  if (FCursorMade) CursorRef().OwnerListDestroyed();
  SetTail(nullptr);
  SetHead(nullptr);
  FStrictStartPos = false;
  FStrictEndPos = false;
  UnlinkPoolOwner();
  MoveKeptRecord(FUserRecord, nullptr);
}

void TvqSharedDoubleList::NodeChanged(PdllNode Node, int Operation, int Relation) {
  if (FIsDataOwner || !DataOwner()) return;
  switch (Operation) {
    case dllOpInsert: {
      if (FChangeInThisList) return;
      if (FStrictStartPos && Node == FHead && Relation == dllRelNext) {
        PdllNode inserted = Node->dllnNext;
        // inserted == FTail: a strict end already took it out of an empty window.
        if (inserted != FTail && inserted->dllnNext != FTail) SetHead(inserted);
      }
      if (FStrictEndPos && Node == FTail && Relation == dllRelPrevious) SetTail(Node->dllnPrev);
      break;
    }
    case dllOpDelete:
      if (Relation != dllRelSelf) return;
      if (Node == FHead)
        SetHead(Node->dllnPrev);
      else if (Node == FTail)
        SetTail(Node->dllnNext);
      break;
    case dllOpClear:
      SetHead(DataOwner()->Head());
      SetTail(DataOwner()->Tail());
      // The cursor and the mirror's data users follow the widened window here.
      if (FCursorMade) CursorRef().NodeChanged(Node, Operation, dllRelSelf);
      NotifyRecords(&FDataUserList, true, Node, Operation, dllRelSelf);
      break;
  }
}

void TvqSharedDoubleList::AddDataUser(TvqListBaseObject* User, TvqNotificationPass Pass) {
  if (User == DataOwner() || User == this) throw EvqLinkListError(SMasterAsDataUser);
  // A mirror's data users hear of a clearing of the owner's data through the mirror
  // (NodeChanged), not as data users of the owner: one registration each.
  TvqDoubleList::AddDataUser(User, Pass);
}

void TvqSharedDoubleList::RemoveDataUser(TvqListBaseObject* User) {
  TvqDoubleList::RemoveDataUser(User);
}

void TvqSharedDoubleList::AddKeptDataUser(TdllNotifyRecord& AKept, TvqListBaseObject* User,
                                          TvqNotificationPass Pass) {
  if (User == DataOwner() || User == this) throw EvqLinkListError(SMasterAsDataUser);
  TvqDoubleList::AddKeptDataUser(AKept, User, Pass);
}

void TvqSharedDoubleList::AddNodeNotifier(PdllNode Node, TvqListBaseObject* Requester,
                                          TvqNotificationPass Pass) {
  if (!FIsDataOwner && DataOwner())
    DataOwner()->AddNodeNotifier(Node, Requester, Pass);
  else
    TvqDoubleList::AddNodeNotifier(Node, Requester, Pass);
}

void TvqSharedDoubleList::RemoveNodeNotifier(PdllNode Node, TvqListBaseObject* Requester) {
  if (!FIsDataOwner && DataOwner())
    DataOwner()->RemoveNodeNotifier(Node, Requester);
  else
    TvqDoubleList::RemoveNodeNotifier(Node, Requester);
}

void TvqSharedDoubleList::InitHeadTail() {
  if (FIsDataOwner)
    TvqDoubleList::InitHeadTail();
  else
    FCount = -1;
}

void TvqSharedDoubleList::ItemChanged(void* Item, int Operation) {
  if (!FIsDataOwner && DataOwner())
    DataOwner()->ItemChanged(Item, Operation);
  else
    TvqDoubleList::ItemChanged(Item, Operation);
}

void TvqSharedDoubleList::NodeDataChanging(PdllNode Node) {
  if (!FIsDataOwner && DataOwner()) DataOwner()->NodeDataChanging(Node);
}

void TvqSharedDoubleList::NotifyNodeChange(PdllNode Node, int Operation) {
  if (FIsDataOwner)
    TvqDoubleList::NotifyNodeChange(Node, Operation);
  else if (DataOwner())
    DataOwner()->NotifyNodeChange(Node, Operation);
  else
    TvqSimpleDoubleList::NotifyNodeChange(Node, Operation);
}

void TvqSharedDoubleList::MoveBoundary(PdllNode& ABoundary, TdllNotifyRecord& ARecord,
                                       PdllNode ANode, bool AStrict) {
  ABoundary = ANode;
  MoveKeptRecord(ARecord, ANode);
  if (ARecord.Linked()) ARecord.SetSkipInserts(!AStrict);
  // The cursor is now at an end of the window: insertions next to it concern it again.
  if (ANode && FCursorMade && CursorRef().Cursor() == ANode && CursorRef().FCursorRecord.Linked())
    CursorRef().FCursorRecord.SetSkipInserts(false);
}

void TvqSharedDoubleList::SetHead(PdllNode Node) {
  if (FIsDataOwner) throw EAssertionFailed(SHeadChange);
  if (Node != FHead) MoveBoundary(FHead, FHeadRecord, Node, FStrictStartPos);
}

void TvqSharedDoubleList::SetTail(PdllNode Node) {
  if (FIsDataOwner) throw EAssertionFailed(STailChange);
  if (Node != FTail) MoveBoundary(FTail, FTailRecord, Node, FStrictEndPos);
}

void TvqSharedDoubleList::Clear() {
  if (FIsDataOwner) {
    TvqDoubleList::Clear();
    return;
  }
  if (!FHead || !FTail) return;
  while (FHead->dllnNext && FHead->dllnNext != FTail) {
    PdllNode node = FHead->dllnNext;
    if (!node->dllnNext) break;  // never past the owner's last sentinel
    node->dllnPrev->dllnNext = node->dllnNext;
    node->dllnNext->dllnPrev = node->dllnPrev;
    NotifyNodeChange(node, dllOpDelete);
    void* item = node->dllnData;
    FreeNode(node);
    if (item) ItemChanged(item, dllOpClear);
  }
}

// Sets FChangeInThisList for the length of a scope, also when the scope ends by an exception.
class TvqSharedDoubleList::ChangeScope {
 public:
  explicit ChangeScope(TvqSharedDoubleList& AList) : FList(AList) { FList.FChangeInThisList = true; }
  ~ChangeScope() { FList.FChangeInThisList = false; }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  TvqSharedDoubleList& FList;
};

void TvqSharedDoubleList::Add(void* Item) {
  ChangeScope scope(*this);
  TvqDoubleList::Add(Item);
}

void TvqSharedDoubleList::InsertAfterCurrent(void* AItem, bool MoveCursorToNewItem) {
  ChangeScope scope(*this);
  TvqDoubleList::InsertAfterCurrent(AItem, MoveCursorToNewItem);
}

void TvqSharedDoubleList::CheckPositionedList(const TvqDoubleList* APositionedList) const {
  if (FIsDataOwner) throw EvqLinkListError(SNotMirroring);
  if (!DataOwner() || !APositionedList) throw EvqLinkListError(SNoSharedData);
  if (APositionedList == DataOwner()) return;
  const TvqSharedDoubleList* shared = APositionedList->AsSharedList();
  if (!shared || shared->DataOwner() != DataOwner()) throw EvqLinkListError(SNoSharedData);
}

void TvqSharedDoubleList::MoveStart(TvqDoubleList* APositionedList) {
  PdllNode cursor = APositionedList->CursorNode();
  if (!APositionedList->Bof() && cursor->dllnPrev)
    SetHead(cursor->dllnPrev);
  else
    SetHead(cursor);
}

void TvqSharedDoubleList::MoveEnd(TvqDoubleList* APositionedList) {
  PdllNode cursor = APositionedList->CursorNode();
  if (!APositionedList->Eof() && cursor->dllnNext)
    SetTail(cursor->dllnNext);
  else
    SetTail(cursor);
}

// The tail lies after the head (a window whose head is its tail holds nothing and would let a
// clearing run past it).
bool TvqSharedDoubleList::WindowIsSound() const {
  return FHead && FTail && FHead != FTail && IsReachable(FHead, FTail);
}

void TvqSharedDoubleList::ResetCursorIntoWindow() {
  if (FCursorMade && CursorRef().IsValid() && !IsNodeInList(CursorRef().Cursor()))
    CursorRef().Reset();
}

void TvqSharedDoubleList::SetStartPos(TvqDoubleList* APositionedList, bool AStrictStartPos) {
  CheckPositionedList(APositionedList);
  MoveStart(APositionedList);
  if (!WindowIsSound()) MoveEnd(APositionedList);
  ResetCursorIntoWindow();
  FStrictStartPos = AStrictStartPos;
  if (FHeadRecord.Linked()) FHeadRecord.SetSkipInserts(!FStrictStartPos);
}

void TvqSharedDoubleList::SetEndPos(TvqDoubleList* APositionedList, bool AStrictEndPos) {
  CheckPositionedList(APositionedList);
  MoveEnd(APositionedList);
  // An end before the start would leave no window at all: start at the anchor too.
  if (!WindowIsSound()) MoveStart(APositionedList);
  ResetCursorIntoWindow();
  FStrictEndPos = AStrictEndPos;
  if (FTailRecord.Linked()) FTailRecord.SetSkipInserts(!FStrictEndPos);
}
