#pragma once
// Doubly linked lists of untyped items with sentinel nodes, a cursor, bookmarks that follow the
// list as it changes, and mirror lists that show a window (a run of nodes) of another list's
// nodes without copying them.
//
// Ownership: a list that owns its nodes (a data owner) allocates and frees every node. Nodes, and
// the registrations of observers other than the lists' own, come from a block pool that the data
// owner and its mirrors hold together, so that a list's nodes lie close together in memory and
// the pool outlives every list that still hands blocks back to it. A mirror owns no node. Mirrors
// and bookmarks register on the nodes they sit on, and as data users (a mirror of its data owner,
// a bookmark of its list), so that insertions, deletions, clearing and the destruction of the
// list reach them (two passes: mirrors first, then bookmarks); they keep these registrations
// inside themselves. A list tells its own cursor of a clearing, and a mirror tells its data users
// of a clearing of the owner's data. What an item is and who frees it is the business of the
// subclasses (ItemChanged).
//
// Destruction: a subclass that overrides a hook that runs while a list is destroyed (Clear,
// ItemChanged, NodeChanged, OwnerListDestroyed, NotifyNodeChange) calls FinalizeList() first
// thing in its destructor, so that the destruction runs with its overrides in place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "rtl/exceptions.h"

#define VQ_LIST_EXCEPTION_CLASS(Name)                        \
  class Name : public rtl::Exception {                       \
   public:                                                   \
    using rtl::Exception::Exception;                         \
    std::string ClassName() const override { return #Name; } \
  }

VQ_LIST_EXCEPTION_CLASS(EvqLinkListError);
VQ_LIST_EXCEPTION_CLASS(EvqListBookmarkError);
// Internal consistency checks: misuse of the classes, not a condition of the data.
VQ_LIST_EXCEPTION_CLASS(EAssertionFailed);
#undef VQ_LIST_EXCEPTION_CLASS

class TvqListBaseObject;
class TvqSimpleDoubleList;
class TdllBlockPool;
class TvqDoubleList;
class TvqSharedDoubleList;

enum TvqNotificationPass : int { npFirstPass = 0, npSecondPass = 1 };

// Notification operations and relations (the changed node seen from the observed one).
inline constexpr int dllOpInsert = 0;
inline constexpr int dllOpDelete = 1;
inline constexpr int dllOpClear = 2;
inline constexpr int dllRelSelf = 0;      // the observed node itself
inline constexpr int dllRelPrevious = 1;  // the changed node is the observed node's previous one
inline constexpr int dllRelNext = 2;      // the changed node is the observed node's next one

struct TdllNotifyRecord;
using PdllNotifyRecord = TdllNotifyRecord*;

// A registration of an observer in a chain: the observers of a node, or a list's data users.
struct TdllNotifyRecord {
  // What a registration is, in the low bits of its link. A block of the list's pool
  // (TdllPoolRecord: requester and pass in the block), or one its requester holds inside itself
  // at a known place, so that the requester is found from the registration's address and the
  // registration moves from node to node without a search or an allocation; whoever takes a held
  // one out of its chain (a node that goes, a list that goes) only unlinks it. The chain tells
  // the held kinds apart: in a node's chain a cursor's place or a window's boundary, among a
  // list's data users a bookmark or a mirror.
  static constexpr uintptr_t kPoolBlock = 0;
  static constexpr uintptr_t kNodeCursor = 1;    // TdllCursorRegistration, second pass
  static constexpr uintptr_t kNodeHead = 2;      // TdllHeadRegistration, first pass
  static constexpr uintptr_t kNodeTail = 3;      // TdllTailRegistration, first pass
  static constexpr uintptr_t kUserBookmark = 1;  // TdllBookmarkUserRegistration, second pass
  static constexpr uintptr_t kUserMirror = 2;    // TdllMirrorUserRegistration, first pass

  constexpr TdllNotifyRecord() = default;
  explicit constexpr TdllNotifyRecord(uintptr_t AKind) : dllLink(AKind) {}
  TdllNotifyRecord(const TdllNotifyRecord&) = delete;
  TdllNotifyRecord& operator=(const TdllNotifyRecord&) = delete;

  // The link that holds this record in its chain (none while it is in no chain): a registration
  // leaves a chain of any length at once.
  PdllNotifyRecord* PrevLink() const {
    return reinterpret_cast<PdllNotifyRecord*>(dllLink & ~kFlagBits);
  }
  void SetPrevLink(PdllNotifyRecord* ALink) {
    dllLink = reinterpret_cast<uintptr_t>(ALink) | (dllLink & kFlagBits);
  }
  bool Linked() const { return (dllLink & ~kFlagBits) != 0; }
  uintptr_t Kind() const { return dllLink & kKindBits; }
  // The requester holds the record inside itself (otherwise it is a block of the list's pool).
  bool Kept() const { return Kind() != kPoolBlock; }
  // The requester has nothing to do when a node is inserted next to this one: a window boundary
  // that is not strict, a list's cursor on neither end of its list. Insertions skip it.
  bool SkipInserts() const { return (dllLink & kSkipInsertsBit) != 0; }
  void SetSkipInserts(bool Value) {
    dllLink = Value ? dllLink | kSkipInsertsBit : dllLink & ~kSkipInsertsBit;
  }

  PdllNotifyRecord dllNextNotifier = nullptr;
  // The link's address with the kind and the skip flag in its low bits (a link is a pointer,
  // aligned to eight bytes): registrations are many, one in every node a cursor or boundary is
  // on, and one for every list and bookmark among its data owner's users.
  uintptr_t dllLink = 0;

 private:
  static constexpr uintptr_t kKindBits = 3;
  static constexpr uintptr_t kSkipInsertsBit = 4;
  static constexpr uintptr_t kFlagBits = 7;
};

// A registration in a block of a list's pool (observers other than the lists' own).
struct TdllPoolRecord : TdllNotifyRecord {
  TvqListBaseObject* Requester() const {
    return reinterpret_cast<TvqListBaseObject*>(FBits & ~uintptr_t{1});
  }
  TvqNotificationPass NotifyPass() const { return (FBits & 1) ? npSecondPass : npFirstPass; }
  void Assign(TvqListBaseObject* ARequester, TvqNotificationPass APass) {
    FBits = reinterpret_cast<uintptr_t>(ARequester) | (APass == npSecondPass ? 1 : 0);
  }

 private:
  uintptr_t FBits = 0;  // the requester's address, the second pass in its low bit
};

// The registrations the lists' own observers hold, each first in a class of its own that the
// observer derives from: the observer is found from the registration by a cast.
struct TdllCursorRegistration {
  TdllNotifyRecord FCursorRecord{TdllNotifyRecord::kNodeCursor};  // on the cursor's node
};
struct TdllBookmarkUserRegistration {
  TdllNotifyRecord FUserRecord{TdllNotifyRecord::kUserBookmark};  // among the list's data users
};
struct TdllHeadRegistration {
  TdllNotifyRecord FHeadRecord{TdllNotifyRecord::kNodeHead};  // on the window's first boundary
};
struct TdllTailRegistration {
  TdllNotifyRecord FTailRecord{TdllNotifyRecord::kNodeTail};  // on the window's last boundary
};
struct TdllMirrorUserRegistration {
  TdllNotifyRecord FUserRecord{TdllNotifyRecord::kUserMirror};  // among the owner's data users
};

struct TdllNode;
using PdllNode = TdllNode*;

struct TdllNode {
  PdllNode dllnNext = nullptr;
  PdllNode dllnPrev = nullptr;
  void* dllnData = nullptr;
  PdllNotifyRecord dllnNotifiers = nullptr;
  // The chain's family (the high kdllFamilyBits bits, one number per live pool) and the node's
  // ordinal along its chain (the low bits, increasing from the first sentinel to the last): whether
  // one node lies after another on the same chain is read without walking.
  uint64_t dllnKey = 0;
};

inline constexpr int kdllOrderBits = 40;
inline constexpr int kdllFamilyBits = 64 - kdllOrderBits;
inline constexpr uint64_t kdllOrderMask = (uint64_t{1} << kdllOrderBits) - 1;

class TvqListBaseObject {
 public:
  // A parse makes and frees a list or a bookmark for every piece of a statement: freed objects of
  // the smaller sizes are kept for reuse by the thread that frees them.
  static void* operator new(std::size_t Size);
  static void operator delete(void* P, std::size_t Size) noexcept;

  TvqListBaseObject() = default;
  TvqListBaseObject(const TvqListBaseObject&) = delete;
  TvqListBaseObject& operator=(const TvqListBaseObject&) = delete;
  virtual ~TvqListBaseObject() = default;

  // The observed list is going away; the observer must drop its registrations here.
  virtual void OwnerListDestroyed() {}
  virtual void NodeChanged(PdllNode /*Node*/, int /*Operation*/, int /*Relation*/) {}
  virtual std::string ClassName() const { return "TvqListBaseObject"; }
};

// A registration keeps its flags in the low bits of the observer's address.
static_assert(alignof(TvqListBaseObject) >= 8);

class TvqListBookmark : public TvqListBaseObject {
 public:
  bool IsValid() const { return GetIsValid(); }
  void* Item() const { return GetItem(); }
  void SetItem(void* Value) { SetItemValue(Value); }

  virtual bool Bof() const = 0;
  virtual bool Eof() const = 0;
  virtual void First() = 0;
  virtual void Last() = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  std::string ClassName() const override { return "TvqListBookmark"; }

 protected:
  virtual bool GetIsValid() const = 0;
  virtual void* GetItem() const = 0;
  virtual void SetItemValue(void* Value) = 0;
};

// A position in a list: the list's own cursor, and the base of the bookmarks handed out. It
// registers on the node it is on; the list that holds it as its cursor tells it of a clearing and
// of the end of the data, and frees it before it goes.
class TvqDoubleListCursor : public TvqListBookmark, public TdllCursorRegistration {
 public:
  bool Bof() const override;
  bool Eof() const override;
  void First() override;
  void Last() override;
  void Next() override;
  void Previous() override;
  void Reset();
  // Moves this cursor to ABookmark's node; ABookmark must be valid for this cursor's list.
  void Syncronize(const TvqDoubleListCursor* ABookmark);
  // Moves the cursor; a node outside the owner list raises "New cursor is not part of the list".
  void SetCursorNode(PdllNode ANode);
  virtual bool IsValidForList(const TvqSimpleDoubleList* List) const;

  PdllNode Cursor() const { return reinterpret_cast<PdllNode>(FCursorBits & ~kFlagBits); }
  TvqSimpleDoubleList* OwnerList() const { return Owner(); }

  void NodeChanged(PdllNode Node, int Operation, int Relation) override;
  void OwnerListDestroyed() override;
  std::string ClassName() const override { return "TvqDoubleListCursor"; }

 protected:
  friend class TvqDoubleList;
  friend class TvqSharedDoubleList;
  struct ListCursor {};
  // The cursor of AOwnerList, on ANode, held inside the list (TvqDoubleList's own cursor).
  TvqDoubleListCursor(TvqSimpleDoubleList* AOwnerList, PdllNode ANode, ListCursor);
  // A bookmark's position, on no node yet; the bookmark keeps its list.
  TvqDoubleListCursor() = default;
  ~TvqDoubleListCursor() override;

  bool GetIsValid() const override { return Valid(); }
  void* GetItem() const override;
  void SetItemValue(void* Value) override;
  // Moves the cursor to a node known to lie in the owner list (no walk).
  void MoveTo(PdllNode ANode);
  // A valid cursor is on a node of its list (a cursor's list and its validity are set and
  // dropped together).
  void RequireValid() const {
    if (!Valid() || !Cursor()) [[unlikely]]
      ThrowInvalid();
  }
  [[noreturn]] static void ThrowInvalid();

  // A list's own cursor finds its list from its place inside it; a bookmark keeps its list.
  inline TvqSimpleDoubleList* Owner() const;
  // For a list's own cursor only to drop the list (nullptr) once it is gone.
  inline void SetOwner(TvqSimpleDoubleList* AList);
  bool Valid() const { return (FCursorBits & kValidBit) != 0; }
  void SetValid(bool Value) {
    FCursorBits = Value ? FCursorBits | kValidBit : FCursorBits & ~kValidBit;
  }
  bool IsListCursor() const { return (FCursorBits & kListCursorBit) != 0; }

 private:
  void SetCursor(PdllNode ANode) {
    FCursorBits = reinterpret_cast<uintptr_t>(ANode) | (FCursorBits & kFlagBits);
  }

  // What reading the item touches comes first: the node's address with the flags in its low bits
  // (a node is aligned to eight bytes): valid, the cursor of its list, that list gone. Every list
  // and every piece of a statement holds a cursor.
  static constexpr uintptr_t kValidBit = 1;
  static constexpr uintptr_t kListCursorBit = 2;
  static constexpr uintptr_t kListGoneBit = 4;
  static constexpr uintptr_t kFlagBits = 7;
  uintptr_t FCursorBits = 0;
};

// A bookmark handed out by a list: a data user of its list as well, so that it hears of a
// clearing and of the end of the list.
class TvqDoubleListBookmark : public TvqDoubleListCursor, public TdllBookmarkUserRegistration {
 public:
  TvqDoubleListBookmark(TvqSimpleDoubleList* AOwnerList, PdllNode ANode);
  ~TvqDoubleListBookmark() override;

  void OwnerListDestroyed() override;
  std::string ClassName() const override { return "TvqDoubleListBookmark"; }
 private:
  friend class TvqDoubleListCursor;
  TvqSimpleDoubleList* FList = nullptr;
};

class TvqSimpleDoubleList : public TvqListBaseObject {
 public:
  TvqSimpleDoubleList();
  ~TvqSimpleDoubleList() override;

  virtual void AddDataUser(TvqListBaseObject* User, TvqNotificationPass Pass);
  virtual void RemoveDataUser(TvqListBaseObject* User);
  // A data user that keeps its registration in AKept (the lists' bookmarks and mirrors), with the
  // checks of AddDataUser; it leaves by taking AKept out of its chain.
  virtual void AddKeptDataUser(TdllNotifyRecord& AKept, TvqListBaseObject* User,
                               TvqNotificationPass Pass);
  virtual void AddNodeNotifier(PdllNode Node, TvqListBaseObject* Requester,
                               TvqNotificationPass Pass);
  virtual void InitHeadTail();
  // Operation 0: Item entered the list; 2: it left it. No effect here.
  virtual void ItemChanged(void* Item, int Operation);
  // SetNodeData is about to put another item into Node (a mirror tells its data owner).
  virtual void NodeDataChanging(PdllNode /*Node*/) {}
  virtual void NotifyNodeChange(PdllNode Node, int Operation);
  virtual void RemoveNodeNotifier(PdllNode Node, TvqListBaseObject* Requester);
  virtual void SetHead(PdllNode Node);
  virtual void SetTail(PdllNode Node);
  virtual void Clear();

  PdllNode InsertNodeAfter(void* Item, PdllNode Node);
  void DeleteNode(PdllNode Node);
  void SetNodeData(PdllNode Node, void* Item);
  PdllNode FindNode(const void* Item) const;
  bool IsNodeInList(const TdllNode* Node) const;
  // Whether walking from AFrom by dllnNext meets ATo (AFrom itself counts).
  static bool IsReachable(const TdllNode* AFrom, const TdllNode* ATo);
  void NotifyListDestroyed();

  PdllNode Head() const { return FHead; }
  PdllNode Tail() const { return FTail; }
  // This list as a shared list (a data owner or a mirror), or null when it is none.
  inline TvqSharedDoubleList* AsSharedList() const;
  std::string ClassName() const override { return "TvqSimpleDoubleList"; }

 protected:
  friend class TvqDoubleListCursor;
  friend class TvqDoubleListBookmark;
  struct NoInit {};
  explicit TvqSimpleDoubleList(NoInit) {}
  // Runs the destruction (Destroy) once, with the overrides of the class that calls it.
  void FinalizeList();
  // Clear of a list that owns its nodes; AFromTail: the items leave from the last one back (the
  // ones last made, most likely still in the cache, go first).
  void ClearNodes(bool AFromTail);
  // The steps of Destroy; an override ends with the inherited steps.
  virtual void DestroyList();
  // Calls every observer registered in Chain, first-pass registrations before second-pass ones,
  // newest first within a pass. The next registration is read before a requester is called, so
  // a requester may remove its own registration.
  // AUserChain: Chain is a list's data users (else a node's registrations).
  static void NotifyRecords(PdllNotifyRecord* Chain, bool AUserChain, PdllNode Node,
                            int Operation, int Relation);
  // The observer a registration is of, and its pass.
  static TvqListBaseObject* RequesterOf(const TdllNotifyRecord* ARecord, bool AUserChain);
  static TvqNotificationPass PassOf(const TdllNotifyRecord* ARecord, bool AUserChain);
  // NotifyRecords on the registrations of ANode. Most chains are empty or, for an insertion next
  // to them, hold only registrations that skip insertions (every token appended passes the
  // cursors and open boundaries of the pieces being parsed): those are seen here, without a call.
  static void NotifyNodeRecords(PdllNode ANode, int Operation, int Relation) {
    PdllNotifyRecord record = ANode->dllnNotifiers;
    if (Operation == dllOpInsert)
      while (record && record->SkipInserts()) record = record->dllNextNotifier;
    if (record) NotifyRecords(&ANode->dllnNotifiers, false, ANode, Operation, Relation);
  }
  void AddRecord(PdllNotifyRecord* Chain, TvqListBaseObject* Requester, TvqNotificationPass Pass);
  bool RemoveRecord(PdllNotifyRecord* Chain, bool AUserChain, const TvqListBaseObject* Requester);
  void FreeRecords(PdllNotifyRecord* Chain);
  // The first registration of Requester in Chain.
  static PdllNotifyRecord FindRecord(PdllNotifyRecord* Chain, bool AUserChain,
                                     const TvqListBaseObject* Requester);
  // Puts a kept registration first in Chain (SkipInserts cleared), taking it out of the chain it
  // was in.
  static void LinkKeptRecord(TdllNotifyRecord& AKept, PdllNotifyRecord* Chain);
  // Moves a kept registration to ANode's chain, or takes it out of its chain (ANode none).
  static void MoveKeptRecord(TdllNotifyRecord& AKept, PdllNode ANode);
  // Takes a registration out of its chain; a block of the pool goes back to it.
  void ReleaseRecord(PdllNotifyRecord Record);

  PdllNode AllocNode();
  void FreeNode(PdllNode Node);
  // The pool of this list's family of lists (made on first use).
  TdllBlockPool& Pool();
  void MakePool();
  // A mirror reaches its family's pool through its data owner, AOwner, while the owner lives:
  // every piece of a statement is a mirror, and the pointer serves as both.
  void LinkPoolThrough(TvqSimpleDoubleList* AOwner);
  // The data owner LinkPoolThrough was given, or null.
  TvqSimpleDoubleList* PoolOwner() const {
    return FPoolViaOwner ? static_cast<TvqSimpleDoubleList*>(FPoolLink) : nullptr;
  }
  // The mirror leaves its data owner: from here it holds the pool itself (it may still hand blocks
  // back to it).
  void UnlinkPoolOwner();
  void CreateSentinels();
  void FreeSentinels();
  // Gives a node just linked in its place an ordinal between its neighbours' ones.
  static void OrderNewNode(PdllNode Node);
  // No room between the neighbours of Node: numbers Node's whole chain again.
  static void RenumberChain(PdllNode Node);
  // Whether ATo lies at or after AFrom on the same chain.
  static bool IsAtOrAfter(const TdllNode* AFrom, const TdllNode* ATo) {
    // Within a family the keys compare as the ordinals do.
    return AFrom && ATo && (AFrom->dllnKey >> kdllOrderBits) == (ATo->dllnKey >> kdllOrderBits) &&
           AFrom->dllnKey <= ATo->dllnKey;
  }

  PdllNotifyRecord FDataUserList = nullptr;
  PdllNode FHead = nullptr;
  PdllNode FTail = nullptr;
  // Set by lists whose data never holds an item twice: FindNode may then search from the tail,
  // where the items sought are mostly found.
  bool FItemsDistinct : 1 = false;
  // Set while a shared list is built and alive (the class is asked for on every window move).
  bool FIsSharedList : 1 = false;
  // The flags of the subclasses, kept here in one byte where they take no room of their own:
  // TvqDoubleList's own cursor is made;
  bool FCursorMade : 1 = false;
  // TvqSharedDoubleList: an insertion through this list is running; the list owns its nodes;
  // its window's ends are strict.
  bool FChangeInThisList : 1 = false;
  bool FIsDataOwner : 1 = true;
  bool FStrictEndPos : 1 = false;
  bool FStrictStartPos : 1 = false;

 private:
  // FPoolLink is the data owner whose pool this list takes (LinkPoolThrough).
  bool FPoolViaOwner : 1 = false;
  bool FFinalized = false;

 protected:
  // TvqDoubleList's count of items (-1 for a mirror): declared here, beside the flags, where it
  // takes no room of its own.
  int32_t FCount = 0;

 private:
  // The pool (TdllBlockPool), held by every data owner of the family and by every mirror that
  // outlives its data owner (a count in the pool: a family lives on one thread), and released only
  // after the destructors have handed every block of this list back; or the data owner that holds
  // it (FPoolViaOwner).
  void* FPoolLink = nullptr;
};

class TvqDoubleList : public TvqSimpleDoubleList {
 public:
  TvqDoubleList();
  ~TvqDoubleList() override;

  void InitHeadTail() override;
  void NotifyNodeChange(PdllNode Node, int Operation) override;

  void* CurrentItem() const { return GetCurrentItem(); }
  void SetCurrentItem(void* Value) { SetCurrentItemValue(Value); }
  bool IsEmpty() const { return GetIsEmpty(); }
  virtual void Add(void* Item);
  // Clear, then adds every item of ACopyList (the items are shared, not copied).
  virtual void CopyListContest(TvqDoubleList* ACopyList);
  // A new bookmark on the cursor node; the caller owns it.
  virtual std::unique_ptr<TvqDoubleListBookmark> GetBookmark();
  virtual void InsertAfterCurrent(void* AItem, bool MoveCursorToNewItem);

  void First();
  void Last();
  void Next();
  void Previous();
  bool Bof() const;
  bool Eof() const;
  void DeleteCurrent();
  void GotoBookmark(const TvqDoubleListCursor* ABookmark);
  bool Locate(const void* AItem);
  void Pack();
  void Remove(const void* Item);

  int32_t Count() const { return FCount; }
  void* FirstItem() const;
  void SetFirstItem(void* Value);
  void* LastItem() const;
  void SetLastItem(void* Value);
  TvqDoubleListCursor* CursorObj() const { return FCursorMade ? &CursorRef() : nullptr; }
  PdllNode CursorNode() const { return FCursorMade ? CursorRef().Cursor() : nullptr; }
  std::string ClassName() const override { return "TvqDoubleList"; }

 protected:
  explicit TvqDoubleList(NoInit) : TvqSimpleDoubleList(NoInit{}) {}
  // Puts a bookmark of this list (made on no node) on the cursor node.
  void PlaceOnCursor(TvqDoubleListCursor* ABookmark);
  // Makes the list's own cursor on ANode.
  void MakeCursor(PdllNode ANode);
  void DestroyList() override;
  virtual void* GetCurrentItem() const;
  virtual bool GetIsEmpty() const;
  virtual void SetCurrentItemValue(void* Value);

  // Takes the list's own cursor out of its node's chain and ends it.
  void DropCursor() {
    if (!FCursorMade) return;
    FCursorMade = false;
    CursorRef().~TvqDoubleListCursor();
  }
  // The list whose own cursor ACursor is.
  static inline TvqDoubleList* OfOwnCursor(const TvqDoubleListCursor* ACursor);
  friend class TvqDoubleListCursor;
  TvqDoubleListCursor& CursorRef() const {
    return *std::launder(
        reinterpret_cast<TvqDoubleListCursor*>(const_cast<unsigned char*>(FCursorStorage)));
  }

 private:
  // The list's own cursor, kept inside the list (FCursorMade tells whether it is made): every
  // piece of a statement is a list, and its cursor needs no block of its own.
  alignas(TvqDoubleListCursor) unsigned char FCursorStorage[sizeof(TvqDoubleListCursor)];
};

class TvqSharedDoubleList : public TvqDoubleList,
                            public TdllHeadRegistration,
                            public TdllTailRegistration,
                            public TdllMirrorUserRegistration {
 public:
  // A list that owns its nodes.
  TvqSharedDoubleList();
  // A mirror: shows AMirroredList's window of its data owner's nodes.
  explicit TvqSharedDoubleList(TvqDoubleList* AMirroredList);
  // A mirror anchored around AMirroredList's cursor: the mirror above after
  // SetStartPos(AMirroredList, true) and SetEndPos(AMirroredList, false), in the same state.
  struct AroundCursor {};
  TvqSharedDoubleList(TvqDoubleList* AMirroredList, AroundCursor);
  // A mirror of AMirroredList's data whose window is given as the anchoring would leave it: a
  // strict start on Head, the end on Tail (strict or not), the cursor on Cursor, each
  // registration first in its node's chain. The nodes are taken as they are (one of them may be
  // leaving the list just then): a list made later than the one it stands for, in its state.
  struct Anchored {
    PdllNode Head;
    PdllNode Tail;
    bool StrictEnd;
    PdllNode Cursor;
  };
  TvqSharedDoubleList(TvqDoubleList* AMirroredList, const Anchored& AWindow);
  ~TvqSharedDoubleList() override;

  void OwnerListDestroyed() override;
  void NodeChanged(PdllNode Node, int Operation, int Relation) override;
  void AddDataUser(TvqListBaseObject* User, TvqNotificationPass Pass) override;
  void RemoveDataUser(TvqListBaseObject* User) override;
  void AddKeptDataUser(TdllNotifyRecord& AKept, TvqListBaseObject* User,
                       TvqNotificationPass Pass) override;
  void AddNodeNotifier(PdllNode Node, TvqListBaseObject* Requester,
                       TvqNotificationPass Pass) override;
  void InitHeadTail() override;
  void ItemChanged(void* Item, int Operation) override;
  void NodeDataChanging(PdllNode Node) override;
  void NotifyNodeChange(PdllNode Node, int Operation) override;
  void RemoveNodeNotifier(PdllNode Node, TvqListBaseObject* Requester) override;
  void SetHead(PdllNode Node) override;
  void SetTail(PdllNode Node) override;
  void Clear() override;
  void Add(void* Item) override;
  void InsertAfterCurrent(void* AItem, bool MoveCursorToNewItem) override;

  // Anchor the window on the cursor of APositionedList (a list over the same data).
  void SetStartPos(TvqDoubleList* APositionedList, bool AStrictStartPos);
  void SetEndPos(TvqDoubleList* APositionedList, bool AStrictEndPos);

  // The list whose nodes this one shows: itself for a data owner; none for a mirror whose data
  // owner is gone.
  TvqDoubleList* DataOwner() const {
    return FIsDataOwner ? const_cast<TvqSharedDoubleList*>(this)
                        : static_cast<TvqDoubleList*>(PoolOwner());
  }
  bool IsDataOwner() const { return FIsDataOwner; }
  // For a list that parses what it holds (a statement part, a part list): whether its parse may
  // end at the token just seen. A list that parses nothing may always end.
  virtual bool StackedPartCanEnd() const { return true; }
  bool StrictEndPos() const { return FStrictEndPos; }
  bool StrictStartPos() const { return FStrictStartPos; }
  std::string ClassName() const override { return "TvqSharedDoubleList"; }

 protected:
  void DestroyList() override;

 private:
  class ChangeScope;
  void InitMirror(TvqDoubleList* AMirroredList, bool AAroundCursor);
  // ANode is an item of AList strictly inside its window, and AList's cursor is valid.
  static bool IsItemInWindow(const TvqDoubleList* AList, const TdllNode* ANode);
  void CheckPositionedList(const TvqDoubleList* APositionedList) const;
  void MoveStart(TvqDoubleList* APositionedList);
  void MoveEnd(TvqDoubleList* APositionedList);
  void ResetCursorIntoWindow();
  bool WindowIsSound() const;
  // ARecord is the registration on ABoundary; AStrict whether that end is strict (an insertion
  // next to an end that is not strict concerns the window not).
  void MoveBoundary(PdllNode& ABoundary, TdllNotifyRecord& ARecord, PdllNode ANode, bool AStrict);
};

inline TvqDoubleList* TvqDoubleList::OfOwnCursor(const TvqDoubleListCursor* ACursor) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  constexpr std::size_t kOffset = offsetof(TvqDoubleList, FCursorStorage);
#pragma GCC diagnostic pop
  return reinterpret_cast<TvqDoubleList*>(
      reinterpret_cast<unsigned char*>(const_cast<TvqDoubleListCursor*>(ACursor)) - kOffset);
}

inline TvqSimpleDoubleList* TvqDoubleListCursor::Owner() const {
  if (IsListCursor())
    return (FCursorBits & kListGoneBit) ? nullptr : TvqDoubleList::OfOwnCursor(this);
  return static_cast<const TvqDoubleListBookmark*>(this)->FList;
}

inline void TvqDoubleListCursor::SetOwner(TvqSimpleDoubleList* AList) {
  if (IsListCursor()) {
    FCursorBits = AList ? FCursorBits & ~kListGoneBit : FCursorBits | kListGoneBit;
    return;
  }
  static_cast<TvqDoubleListBookmark*>(this)->FList = AList;
}

inline TvqSharedDoubleList* TvqSimpleDoubleList::AsSharedList() const {
  return FIsSharedList
             ? static_cast<TvqSharedDoubleList*>(const_cast<TvqSimpleDoubleList*>(this))
             : nullptr;
}
