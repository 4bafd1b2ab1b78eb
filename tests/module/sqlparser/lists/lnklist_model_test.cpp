// The shared list against a plain reference model: random inserts, deletes, cursor moves, mirror
// creations and destructions, window anchoring, bookmark jumps and clearing; every window, cursor
// and bookmark is compared with the model after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "sqlparser/vqLnkList.h"

namespace {

// Runs seeded random operations on real lists and on a model, then compares the two. The model is
// a vector of item ids plus, for each list, the ids of its two boundary nodes and of its cursor.
// Operation methods call the real list and repeat the effect on the model, where the insert and
// delete helpers also adjust the other windows, cursors and bookmarks. Positions are looked up in
// the vector each time, so a boundary stays right when items shift around it.
constexpr int kHead = -1;  // the owner's sentinels in the model
constexpr int kTail = -2;

struct ModelList {
  std::unique_ptr<TvqSharedDoubleList> list;
  // The boundaries lie just outside the items: with seq_ 0, 1, 2, h = 0 and t = kTail, the window
  // holds 1 and 2.
  int h = kHead, t = kTail, cursor = kHead;
  bool strictStart = false, strictEnd = false;
};

// The list pointer survives growth and erasure in lists_, which holds unique_ptrs, but it must be
// nulled before its ModelList is freed, because later steps dereference it.
struct ModelBookmark {
  std::unique_ptr<TvqDoubleListBookmark> bm;
  ModelList* list;  // nullptr once its list is gone
  int node;
};

class Model {
 public:
  explicit Model(unsigned seed) : rng_(seed) {
    auto owner = std::make_unique<ModelList>();
    owner->list = std::make_unique<TvqSharedDoubleList>();
    lists_.push_back(std::move(owner));
  }

  ~Model() {
    // The owner goes first; every mirror and bookmark must survive it.
    lists_[0]->list.reset();
    for (auto& l : lists_) {
      if (l->list) {
        EXPECT_EQ(l->list->Head(), nullptr);
      }
    }
    for (auto& b : bookmarks_) EXPECT_FALSE(b.bm->IsValid());
  }

  void Step() {
    int op = Rand(0, 15);
    // Inserting stops above 30 items and becomes a deletion, so seq_ never exceeds 31.
    if (seq_.size() > 30 && op < 4) op = 6;
    switch (op) {
      case 0:
      case 1:
      case 2:
        Insert(*PickList(), Rand(0, 1) == 0);
        break;
      case 3:
        InsertAfterCursor(*PickList(), Rand(0, 1) == 0);
        break;
      case 4:
      case 5:
      case 6:
        DeleteRandom();
        break;
      case 7:
        DeleteCurrent(*PickList());
        break;
      case 8:
        MoveCursor(*PickList(), Rand(0, 3));
        break;
      case 9:
        if (lists_.size() < 6) CreateMirror(*PickList());
        break;
      case 10:
        // Index 0 is left out: the owner has to live until the model's destructor.
        if (lists_.size() > 1 && Rand(0, 2) == 0) DestroyMirror(Rand(1, lists_.size() - 1));
        break;
      case 11:
        if (lists_.size() > 1) {
          Anchor(*lists_[Rand(1, lists_.size() - 1)], *PickList(), Rand(0, 1) == 0,
                 Rand(0, 1) == 0);
        }
        break;
      case 12:
        if (bookmarks_.size() < 8) TakeBookmark(*PickList());
        break;
      case 13:
        if (!bookmarks_.empty()) Goto(*PickList(), bookmarks_[Rand(0, bookmarks_.size() - 1)]);
        break;
      case 14:
        if (!bookmarks_.empty() && Rand(0, 1) == 0) {
          size_t i = Rand(0, bookmarks_.size() - 1);
          bookmarks_.erase(bookmarks_.begin() + i);
        }
        break;
      case 15:
        if (Rand(0, 9) == 0) {
          ClearOwner();
        } else if (lists_.size() > 1 && Rand(0, 3) == 0) {
          ClearMirror(*lists_[Rand(1, lists_.size() - 1)]);
        }
        break;
    }
    Check();
  }

 private:
  // Both ends are included. Callers passing size() - 1 must rule out an empty container first, or
  // the unsigned value wraps round.
  size_t Rand(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng_); }
  ModelList* PickList() { return lists_[Rand(0, lists_.size() - 1)].get(); }

  // Position of a node in the full sequence H, items..., T.
  int Pos(int node) const {
    // With seq_ 7, 4 the head is 0, 7 is 1, 4 is 2 and the tail is 3.
    if (node == kHead) return 0;
    if (node == kTail) return static_cast<int>(seq_.size()) + 1;
    auto it = std::find(seq_.begin(), seq_.end(), node);
    EXPECT_NE(it, seq_.end());
    return static_cast<int>(it - seq_.begin()) + 1;
  }
  int At(int pos) const {
    if (pos <= 0) return kHead;
    if (pos > static_cast<int>(seq_.size())) return kTail;
    return seq_[pos - 1];
  }
  int NextOf(int node) const { return node == kTail ? kTail : At(Pos(node) + 1); }
  int PrevOf(int node) const { return node == kHead ? kHead : At(Pos(node) - 1); }
  // Boundary nodes count as inside, since a cursor may rest on them.
  bool InWindow(const ModelList& l, int node) const {
    return Pos(l.h) <= Pos(node) && Pos(node) <= Pos(l.t);
  }
  void* Item(int id) { return &ids_[id]; }
  int NewId() {
    ids_.push_back(static_cast<int>(ids_.size()));
    return ids_.back();
  }

  // The new node goes right after node A.
  void ModelInsert(const ModelList* via, int after, int id) {
    // Read before seq_ changes; afterwards the node following A would be the new one.
    int before = NextOf(after);
    // Pos counts from 1, so it is already the index behind A: 0 for the head, 2 for the second
    // item.
    seq_.insert(seq_.begin() + Pos(after), id);
    for (auto& l : lists_) {
      if (l.get() == lists_[0].get() || l.get() == via) continue;
      // A strict end takes the new node as its tail, which leaves it outside the window. The
      // inserting list was skipped above and keeps the node inside.
      if (l->strictEnd && l->t == before) l->t = id;
      // A strict start moves onto the new node unless the window was empty. With both flags strict
      // and an empty window between 1 and 5, inserting 8 has just made the tail 8, so only the id
      // test stops the head from landing there too.
      if (l->strictStart && l->h == after && before != l->t && id != l->t) l->h = id;
    }
    // Bookmarks at Bof or Eof of a list whose boundary moved onto the new node follow it.
    auto follow = [&](const ModelList& l, int& node) {
      if (l.t == id && node == before) node = id;
      if (l.h == id && node == after) node = id;
    };
    for (auto& l : lists_) follow(*l, l->cursor);
    for (auto& b : bookmarks_)
      if (b.list) follow(*b.list, b.node);
  }

  void ModelDelete(int node) {
    // Both neighbours are needed while the node is still in seq_, which is why the erase comes
    // last.
    int prev = PrevOf(node), next = NextOf(node);
    for (size_t i = 1; i < lists_.size(); ++i) {
      ModelList& l = *lists_[i];
      // Losing a boundary widens the window by one node, as the head steps back or the tail steps
      // forward.
      if (l.h == node)
        l.h = prev;
      else if (l.t == node)
        l.t = next;
    }
    // A cursor on a deleted head also goes forward, so it leaves Bof for the node after it.
    for (auto& l : lists_)
      if (l->cursor == node) l->cursor = next;
    for (auto& b : bookmarks_)
      if (b.list && b.node == node) b.node = next;
    seq_.erase(seq_.begin() + Pos(node) - 1);
  }

  void Insert(ModelList& l, bool viaOwnerAdd) {
    int id = NewId();
    if (viaOwnerAdd) {
      lists_[0]->list->Add(Item(id));
      ModelInsert(lists_[0].get(), PrevOf(kTail), id);
    } else {
      l.list->Add(Item(id));
      ModelInsert(&l, PrevOf(l.t), id);
    }
  }

  void InsertAfterCursor(ModelList& l, bool move) {
    int id = NewId();
    l.list->InsertAfterCurrent(Item(id), move);
    // On the tail the item goes before it, otherwise it would fall outside the window.
    int after = l.cursor == l.t ? PrevOf(l.cursor) : l.cursor;
    ModelInsert(&l, after, id);
    if (move) l.cursor = id;
  }

  void DeleteRandom() {
    if (seq_.empty()) return;
    int node = seq_[Rand(0, seq_.size() - 1)];
    lists_[0]->list->Remove(Item(node));
    ModelDelete(node);
  }

  void DeleteCurrent(ModelList& l) {
    if (l.cursor == l.h || l.cursor == l.t) {
      EXPECT_THROW(l.list->DeleteCurrent(), EvqLinkListError);
      return;
    }
    l.list->DeleteCurrent();
    // The node is passed by value, so the helper can move this cursor without losing track of what
    // it deletes.
    ModelDelete(l.cursor);
  }

  void MoveCursor(ModelList& l, size_t how) {
    switch (how) {
      case 0:
        l.list->First();
        // In an empty window this lands on the tail, and Last likewise lands on the head.
        l.cursor = NextOf(l.h);
        break;
      case 1:
        l.list->Last();
        l.cursor = PrevOf(l.t);
        break;
      case 2:
        l.list->Next();
        // The window's own end has to be tested here, because NextOf stops only at the owner's
        // tail.
        if (l.cursor != l.t) l.cursor = NextOf(l.cursor);
        break;
      case 3:
        l.list->Previous();
        if (l.cursor != l.h) l.cursor = PrevOf(l.cursor);
        break;
    }
  }

  void CreateMirror(ModelList& from) {
    auto m = std::make_unique<ModelList>();
    m->list = std::make_unique<TvqSharedDoubleList>(from.list.get());
    m->h = from.h;
    m->t = from.t;
    m->cursor = from.cursor;
    m->strictStart = from.strictStart;
    m->strictEnd = from.strictEnd;
    lists_.push_back(std::move(m));
  }

  void DestroyMirror(size_t index) {
    ModelList* gone = lists_[index].get();
    for (auto& b : bookmarks_) {
      if (b.list == gone) b.list = nullptr;
    }
    lists_.erase(lists_.begin() + index);
  }

  void MoveStart(ModelList& m, const ModelList& p) {
    // The head goes one node before the cursor, making the cursor's item the first in the window.
    m.h = p.cursor != p.h ? PrevOf(p.cursor) : p.cursor;
  }
  void MoveEnd(ModelList& m, const ModelList& p) {
    m.t = p.cursor != p.t ? NextOf(p.cursor) : p.cursor;
  }

  void Anchor(ModelList& m, ModelList& p, bool start, bool strict) {
    if (start) {
      m.list->SetStartPos(p.list.get(), strict);
      MoveStart(m, p);
      // If the ends meet or cross, the other end is also placed around the cursor. For items 1 to
      // 6, a window with tail 5 and a cursor on 6, the head becomes 5 and the tail then moves to
      // kTail, leaving just 6.
      if (Pos(m.h) >= Pos(m.t)) MoveEnd(m, p);
      m.strictStart = strict;
    } else {
      m.list->SetEndPos(p.list.get(), strict);
      MoveEnd(m, p);
      if (Pos(m.h) >= Pos(m.t)) MoveStart(m, p);
      m.strictEnd = strict;
    }
    // Done after both ends are settled, since either may have moved past the cursor.
    if (!InWindow(m, m.cursor)) m.cursor = m.h;
  }

  void TakeBookmark(ModelList& l) { bookmarks_.push_back({l.list->GetBookmark(), &l, l.cursor}); }

  void Goto(ModelList& l, ModelBookmark& b) {
    // The null test comes first: once its list is gone, a bookmark's node is no longer updated and
    // may name a deleted id, which Pos reports as a failure.
    bool valid = b.list && (b.list == &l || InWindow(l, b.node));
    bool inList = valid && InWindow(l, b.node);
    if (!valid || !inList) {
      EXPECT_THROW(l.list->GotoBookmark(b.bm.get()), EvqLinkListError);
      return;
    }
    l.list->GotoBookmark(b.bm.get());
    l.cursor = b.node;
  }

  void ClearOwner() {
    lists_[0]->list->Clear();
    seq_.clear();
    // Strict flags are left alone; clearing resets only windows and cursors.
    for (auto& l : lists_) l->h = kHead, l->t = kTail, l->cursor = kHead;
    for (auto& b : bookmarks_) {
      if (b.list) b.node = kHead;
    }
  }

  void ClearMirror(ModelList& m) {
    // Replayed as single deletions so that other windows, cursors and bookmarks adjust at each
    // one; m's own boundaries stay put.
    m.list->Clear();
    while (NextOf(m.h) != m.t) ModelDelete(NextOf(m.h));
  }

  int IdOf(PdllNode n) const {
    // Sentinels are recognised by address before the data pointer is read as an id.
    if (n == lists_[0]->list->Head()) return kHead;
    if (n == lists_[0]->list->Tail()) return kTail;
    return *static_cast<int*>(n->dllnData);
  }

  void Check() {
    const TvqSharedDoubleList& owner = *lists_[0]->list;
    ASSERT_EQ(owner.Count(), static_cast<int>(seq_.size()));
    std::vector<int> walked;
    for (PdllNode n = owner.Head()->dllnNext; n != owner.Tail(); n = n->dllnNext) {
      ASSERT_EQ(n->dllnNext->dllnPrev, n);
      walked.push_back(IdOf(n));
    }
    ASSERT_EQ(walked, seq_);
    for (size_t i = 0; i < lists_.size(); ++i) {
      const ModelList& l = *lists_[i];
      ASSERT_EQ(IdOf(l.list->Head()), l.h) << "list " << i;
      ASSERT_EQ(IdOf(l.list->Tail()), l.t) << "list " << i;
      ASSERT_EQ(IdOf(l.list->CursorNode()), l.cursor) << "list " << i;
      if (i > 0) {
        // A mirror reports -1 instead of a count.
        ASSERT_EQ(l.list->Count(), -1);
      }
      ASSERT_EQ(l.list->StrictStartPos(), l.strictStart);
      ASSERT_EQ(l.list->StrictEndPos(), l.strictEnd);
    }
    for (const ModelBookmark& b : bookmarks_) {
      ASSERT_EQ(b.bm->IsValid(), b.list != nullptr);
      if (b.list) {
        ASSERT_EQ(IdOf(b.bm->Cursor()), b.node);
      }
    }
  }

  std::mt19937 rng_;
  // Declared before lists_, so the ids that nodes point to are destroyed after the lists.
  std::deque<int> ids_;  // item storage: stable addresses
  std::vector<int> seq_;
  std::vector<std::unique_ptr<ModelList>> lists_;  // [0] is the owner
  std::vector<ModelBookmark> bookmarks_;
};

TEST(LnkListModel, RandomOperationsAgainstTheModel) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    Model model(seed);
    for (int step = 0; step < 400; ++step) {
      model.Step();
      // A failed ASSERT returns only from Check, so the loop must stop itself before a diverged
      // model causes further failures.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
