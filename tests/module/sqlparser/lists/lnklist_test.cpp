// Linked lists, mirrors and bookmarks: the edge cases and the messages.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sqlparser/vqLnkList.h"

namespace {

std::array<int, 10> gItems = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
void* It(int i) { return &gItems[i]; }

std::vector<int> ItemsOf(const TvqSimpleDoubleList& list) {
  std::vector<int> out;
  for (PdllNode n = list.Head()->dllnNext; n && n != list.Tail(); n = n->dllnNext)
    out.push_back(*static_cast<int*>(n->dllnData));
  return out;
}

int ItemAt(PdllNode n) { return n && n->dllnData ? *static_cast<int*>(n->dllnData) : -1; }

// The window's tail lies after its head (its items can be walked).
bool IsReachableWindow(const TvqSimpleDoubleList& list) {
  return list.Head() && list.Tail() && TvqSimpleDoubleList::IsReachable(list.Head(), list.Tail());
}

// An owner with items 1..5 and a mirror over 2..4 (anchored without strict flags).
struct Window {
  TvqSharedDoubleList owner;
  std::unique_ptr<TvqSharedDoubleList> mirror;
  Window(bool strictStart = false, bool strictEnd = false) {
    for (int i = 1; i <= 5; ++i) owner.Add(It(i));
    mirror = std::make_unique<TvqSharedDoubleList>(&owner);
    owner.Locate(It(2));
    mirror->SetStartPos(&owner, strictStart);
    owner.Locate(It(4));
    mirror->SetEndPos(&owner, strictEnd);
  }
};

template <class E>
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "<no exception>";
}

TEST(LnkList, EmptyList) {
  TvqDoubleList list;
  EXPECT_TRUE(list.Bof());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.IsEmpty());
  list.First();
  EXPECT_TRUE(list.Eof());
  EXPECT_EQ(MessageOf<EvqLinkListError>([&] { list.CurrentItem(); }),
            "Either Bof or Eof is true - no current item for the operation");
  EXPECT_EQ(MessageOf<EvqLinkListError>([&] { list.FirstItem(); }),
            "There is no items in the list");
  EXPECT_EQ(MessageOf<EvqLinkListError>([&] { list.SetLastItem(It(1)); }),
            "There is no items in the list");
  EXPECT_EQ(MessageOf<EvqLinkListError>([&] { list.DeleteCurrent(); }),
            "Either Bof or Eof is true - no current item for the operation");
}

TEST(LnkList, InsertAfterCurrentAtTheEnds) {
  TvqDoubleList list;
  list.Add(It(2));
  list.Add(It(3));
  list.First();
  list.Previous();  // on the head
  list.InsertAfterCurrent(It(1), false);
  list.Last();
  list.Next();  // on the tail
  list.InsertAfterCurrent(It(4), true);
  EXPECT_EQ(ItemsOf(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list.CurrentItem(), It(4));
  EXPECT_EQ(list.Count(), 4);
}

TEST(LnkList, BookmarkFollowsDeletion) {
  TvqDoubleList list;
  for (int i = 1; i <= 3; ++i) list.Add(It(i));
  list.Locate(It(2));
  auto bm = list.GetBookmark();
  list.Remove(It(2));
  EXPECT_EQ(bm->Item(), It(3));
  list.Last();
  list.DeleteCurrent();
  EXPECT_TRUE(list.Eof());
  EXPECT_TRUE(bm->Eof());  // it sat on 3 too
  EXPECT_EQ(ItemsOf(list), (std::vector<int>{1}));
  list.GotoBookmark(bm.get());
  EXPECT_TRUE(list.Eof());
}

TEST(LnkList, ItemHooksAndPack) {
  struct Recording : TvqDoubleList {
    std::vector<std::pair<int, int>> log;
    ~Recording() override { FinalizeList(); }
    void ItemChanged(void* Item, int Operation) override {
      log.emplace_back(*static_cast<int*>(Item), Operation);
    }
  };
  {
    Recording list;
    list.Add(It(1));
    list.Add(nullptr);
    list.Add(It(2));
    list.First();
    list.SetCurrentItem(It(3));
    list.Pack();
    EXPECT_EQ(ItemsOf(list), (std::vector<int>{3, 2}));
    EXPECT_EQ(list.Count(), 2);
    list.log.clear();
    list.Clear();
    EXPECT_EQ(list.log, (std::vector<std::pair<int, int>>{{3, 2}, {2, 2}}));
    list.Add(It(4));
    list.log.clear();
  }
}

TEST(LnkList, MirrorWindowFollowsOwner) {
  Window w;
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(w.mirror->Count(), -1);
  w.owner.Remove(It(2));
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{3, 4}));
  EXPECT_EQ(w.owner.Count(), 4);
  w.mirror->Clear();
  EXPECT_EQ(ItemsOf(w.owner), (std::vector<int>{1, 5}));
  EXPECT_EQ(w.owner.Count(), 2);
  EXPECT_TRUE(w.mirror->IsEmpty());
}

TEST(LnkList, DeletingABoundaryWidensTheWindow) {
  Window w;
  w.owner.Remove(It(1));  // the head of the window
  w.owner.Remove(It(5));  // its tail
  EXPECT_EQ(w.mirror->Head(), w.owner.Head());
  EXPECT_EQ(w.mirror->Tail(), w.owner.Tail());
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{2, 3, 4}));
}

// Insertions next to the window's boundaries, by another list and through the mirror.
TEST(LnkList, StrictBoundaries) {
  struct Case {
    bool strictStart, strictEnd;
    int after;       // owner inserts after this item
    bool viaMirror;  // or through the mirror's Add
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {false, false, 4, false, {2, 3, 4, 9}},  // no strict end: joins the window
      {false, true, 4, false, {2, 3, 4}},      // strict end: stays outside
      {false, true, 4, true, {2, 3, 4, 9}},    // through the mirror: inside
      {false, false, 1, false, {9, 2, 3, 4}},  // no strict start: joins
      {true, false, 1, false, {2, 3, 4}},      // strict start: stays outside
  };
  for (const Case& c : cases) {
    Window w(c.strictStart, c.strictEnd);
    if (c.viaMirror) {
      w.mirror->Add(It(9));
    } else {
      w.owner.Locate(It(c.after));
      w.owner.InsertAfterCurrent(It(9), false);
    }
    EXPECT_EQ(ItemsOf(*w.mirror), c.expected) << c.strictStart << c.strictEnd << c.after;
    EXPECT_EQ(w.owner.Count(), 6);
  }
}

TEST(LnkList, StrictStartKeepsAnInsertionIntoAnEmptyWindow) {
  Window w(true, false);
  w.mirror->Clear();
  EXPECT_TRUE(w.mirror->IsEmpty());
  w.owner.Locate(It(1));
  w.owner.InsertAfterCurrent(It(9), false);
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{9}));
  // Both strict: the end takes the new node out, and the window stays sound.
  Window both(true, true);
  both.mirror->Clear();
  both.owner.Locate(It(1));
  both.owner.InsertAfterCurrent(It(8), false);
  EXPECT_TRUE(both.mirror->IsEmpty());
  EXPECT_NE(both.mirror->Head(), both.mirror->Tail());
  both.mirror->Clear();
  EXPECT_EQ(ItemsOf(both.owner), (std::vector<int>{1, 8, 5}));
}

TEST(LnkList, ClearingTheOwnerWidensMirrorsAndResetsBookmarks) {
  Window w;
  w.mirror->First();
  auto onMirror = w.mirror->GetBookmark();
  w.owner.Last();
  auto onOwner = w.owner.GetBookmark();
  w.owner.Clear();
  EXPECT_EQ(w.owner.Count(), 0);
  EXPECT_EQ(w.mirror->Head(), w.owner.Head());
  EXPECT_EQ(w.mirror->Tail(), w.owner.Tail());
  EXPECT_TRUE(onMirror->Bof());
  EXPECT_TRUE(onOwner->Bof());
  EXPECT_TRUE(w.mirror->Bof());
  w.mirror->Add(It(7));
  EXPECT_EQ(ItemsOf(w.owner), (std::vector<int>{7}));
}

// Mirrors are told first: a bookmark on the mirror's last item ends on the mirror's end.
TEST(LnkList, BookmarkOnADeletedBoundaryOfAMirror) {
  Window w;
  auto inner = std::make_unique<TvqSharedDoubleList>(w.mirror.get());
  w.owner.Locate(It(3));
  inner->SetEndPos(&w.owner, false);  // inner: 2, 3; its tail is 4
  inner->Last();
  EXPECT_EQ(inner->CurrentItem(), It(3));
  w.mirror->Locate(It(4));
  auto bm = w.mirror->GetBookmark();
  w.owner.Remove(It(4));  // inner's tail and the bookmark's node
  EXPECT_EQ(ItemAt(inner->Tail()), 5);
  EXPECT_EQ(ItemsOf(*inner), (std::vector<int>{2, 3}));
  EXPECT_TRUE(bm->Eof());
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{2, 3}));
}

TEST(LnkList, DestroyingTheOwnerFirst) {
  auto owner = std::make_unique<TvqSharedDoubleList>();
  for (int i = 1; i <= 3; ++i) owner->Add(It(i));
  auto mirror = std::make_unique<TvqSharedDoubleList>(owner.get());
  auto mirrorOfMirror = std::make_unique<TvqSharedDoubleList>(mirror.get());
  mirror->First();
  auto bm = mirror->GetBookmark();
  auto ownerBm = owner->GetBookmark();
  owner.reset();
  EXPECT_EQ(mirror->Head(), nullptr);
  EXPECT_EQ(mirror->Tail(), nullptr);
  EXPECT_EQ(mirror->DataOwner(), nullptr);
  EXPECT_EQ(mirrorOfMirror->DataOwner(), nullptr);
  EXPECT_FALSE(bm->IsValid());
  EXPECT_FALSE(ownerBm->IsValid());
  EXPECT_EQ(MessageOf<EvqListBookmarkError>([&] { bm->Item(); }),
            "Invalid bookmark: Can't get the item");
  EXPECT_EQ(MessageOf<EvqListBookmarkError>([&] { bm->SetItem(It(1)); }),
            "Invalid bookmark: Can't set the item");
  EXPECT_EQ(MessageOf<EvqLinkListError>([&] { mirror->FindNode(It(1)); }),
            "Invalid link list - no head node");
  mirror.reset();
  bm.reset();
  mirrorOfMirror.reset();
}

// A mirror that outlives its data owner still takes registrations of other observers and hands
// them back when it goes (under the sanitizers a pool gone with the owner is a fault here).
TEST(LnkList, MirrorOutlivingItsOwnerKeepsRegistering) {
  auto owner = std::make_unique<TvqSharedDoubleList>();
  owner->Add(It(1));
  auto mirror = std::make_unique<TvqSharedDoubleList>(owner.get());
  TvqListBaseObject early, late;
  mirror->AddDataUser(&early, npSecondPass);
  owner.reset();
  EXPECT_EQ(mirror->DataOwner(), nullptr);
  mirror->AddDataUser(&late, npFirstPass);
  mirror->AddDataUser(&early, npSecondPass);
  mirror->RemoveDataUser(&late);
  mirror.reset();
}

TEST(LnkList, Messages) {
  Window w;
  TvqSharedDoubleList other;
  other.Add(It(1));
  other.First();
  auto otherBm = other.GetBookmark();
  struct Case {
    std::function<void()> action;
    std::string message;
  };
  const std::vector<Case> linkErrors = {
      {[&] { w.owner.DeleteNode(w.owner.Head()); }, "Can't delete Head or Tail node"},
      {[&] { w.mirror->DeleteNode(w.mirror->Tail()); }, "Can't delete Head or Tail node"},
      {[&] { w.owner.CursorObj()->SetCursorNode(other.Head()); },
       "New cursor is not part of the list"},
      {[&] { w.mirror->CursorObj()->SetCursorNode(w.owner.Tail()); },
       "New cursor is not part of the list"},
      {[&] { w.owner.AddDataUser(&w.owner, npFirstPass); },
       "Can't add master list to the data users list"},
      {[&] { w.mirror->AddDataUser(&w.owner, npFirstPass); },
       "Can't add master list to the data users list"},
      {[&] { w.owner.SetStartPos(&w.owner, false); },
       "List is not a mirroring list: Can't set the start or end postions"},
      {[&] { w.mirror->SetEndPos(&other, false); },
       "Lists do not share data: Can't set the start or end postions"},
      {[&] { w.owner.GotoBookmark(otherBm.get()); },
       "Invalid bookmark: the bookmark does not belong to the list's data"},
  };
  for (const Case& c : linkErrors) EXPECT_EQ(MessageOf<EvqLinkListError>(c.action), c.message);
  EXPECT_EQ(MessageOf<EAssertionFailed>([&] { w.owner.SetHead(w.owner.Tail()); }),
            "Changing Head node not allowed");
  EXPECT_EQ(MessageOf<EAssertionFailed>([&] { w.owner.SetTail(w.owner.Head()); }),
            "Changing Tail node not allowed");
  EXPECT_THROW(w.mirror->CursorObj()->SetItem(It(1)), EAssertionFailed);  // on its head
  // Nothing changed on the way.
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(w.owner.Count(), 5);
}

TEST(LnkList, BookmarksAcrossMirrors) {
  Window w;
  w.owner.Locate(It(3));
  auto onOwner = w.owner.GetBookmark();
  w.owner.Add(It(6));  // beyond the window's tail (item 5)
  w.owner.Last();
  auto outside = w.owner.GetBookmark();
  EXPECT_TRUE(onOwner->IsValidForList(w.mirror.get()));
  EXPECT_FALSE(outside->IsValidForList(w.mirror.get()));
  w.mirror->GotoBookmark(onOwner.get());
  EXPECT_EQ(w.mirror->CurrentItem(), It(3));
  EXPECT_THROW(w.mirror->GotoBookmark(outside.get()), EvqLinkListError);
  auto copy = std::make_unique<TvqDoubleList>();
  copy->CopyListContest(w.mirror.get());
  EXPECT_EQ(ItemsOf(*copy), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(w.mirror->Eof());
}

// A cursor at Eof of a mirror with a strict end stays at Eof when another list inserts before the
// end (the window's tail moves onto the new node); walking the mirror still ends.
TEST(LnkList, CursorAtAStrictBoundaryStaysThere) {
  Window w(true, true);
  w.mirror->Last();
  w.mirror->Next();
  auto atStart = w.mirror->GetBookmark();
  atStart->Reset();
  w.owner.Locate(It(4));
  w.owner.InsertAfterCurrent(It(8), false);  // before the mirror's tail
  w.owner.Locate(It(1));
  w.owner.InsertAfterCurrent(It(9), false);  // after the mirror's head
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(w.mirror->Eof());
  EXPECT_TRUE(atStart->Bof());
  int steps = 0;
  for (w.mirror->First(); !w.mirror->Eof() && steps < 10; w.mirror->Next()) ++steps;
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(w.mirror->Locate(It(8)));  // outside the window
  EXPECT_TRUE(w.owner.Locate(It(8)));
}

TEST(LnkList, AnchoringPastTheEndKeepsASoundWindow) {
  Window w;            // window 2..4 between 1 and 5
  w.owner.Add(It(6));  // after the window's tail
  w.owner.Last();
  w.mirror->SetStartPos(&w.owner, false);  // the head would land on the tail
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{6}));
  w.owner.First();  // item 1, before the head
  w.mirror->SetEndPos(&w.owner, false);
  EXPECT_EQ(ItemsOf(*w.mirror), (std::vector<int>{1}));
  w.mirror->Clear();
  EXPECT_EQ(ItemsOf(w.owner), (std::vector<int>{2, 3, 4, 5, 6}));
}

// Thousands of insertions at one place, and long runs inserted in the middle, use up the room
// between neighbours many times over: which nodes lie inside a window, and whether a cursor may
// be put on a node, must still be answered right.
TEST(LnkList, ManyInsertionsAtOnePlaceKeepTheWindowsRight) {
  Window w;  // window 2..4 between 1 and 5
  PdllNode inside = w.owner.Head()->dllnNext->dllnNext;  // item 2
  for (int i = 0; i < 3000; ++i) w.owner.InsertNodeAfter(It(7), w.owner.Head());  // before it
  PdllNode at = inside;
  for (int i = 0; i < 3000; ++i) at = w.owner.InsertNodeAfter(It(8), at);  // inside it
  EXPECT_EQ(w.owner.Count(), 6005);
  // From the window's head (item 1) to its tail (item 5), both included.
  int in = 0;
  for (PdllNode n = w.owner.Head()->dllnNext; n != w.owner.Tail(); n = n->dllnNext) {
    EXPECT_EQ(w.mirror->IsNodeInList(n), ItemAt(n) != 7) << ItemAt(n);
    in += w.mirror->IsNodeInList(n);
  }
  EXPECT_EQ(in, 3005);
  EXPECT_EQ(ItemsOf(*w.mirror).size(), 3003u);
  EXPECT_EQ(MessageOf<EvqLinkListError>(
                [&] { w.mirror->CursorObj()->SetCursorNode(w.owner.Head()->dllnNext); }),
            "New cursor is not part of the list");
  w.mirror->CursorObj()->SetCursorNode(at);
  EXPECT_EQ(ItemAt(w.mirror->CursorNode()), 8);
}
// A mirror made around a list's cursor is in the state that making the mirror and anchoring it
// (strict start, loose end) leaves: the same window, cursor and flags, and the same answers to
// every later change next to its ends. Two twin setups, one built each way, take the same
// changes and are compared after each.
TEST(LnkList, MirrorAroundTheCursorIsTheAnchoredMirror) {
  struct Twin {
    TvqSharedDoubleList owner;
    std::unique_ptr<TvqSharedDoubleList> window;  // a mirror over 2..4, its cursor on item 3
    std::unique_ptr<TvqSharedDoubleList> part;
    std::unique_ptr<TvqDoubleListBookmark> mark;
  };
  // The cursor of the list mirrored: on the owner (-1: its first sentinel, n: on item n, 9: its
  // last sentinel), or on the window over 2..4 (10 + n: on item n, -2 and -3: on its ends).
  for (int at : {-1, 1, 2, 3, 5, 9, 12, 13, 14, -2, -3}) {
    SCOPED_TRACE(at);
    Twin twins[2];
    for (int k = 0; k < 2; ++k) {
      Twin& t = twins[k];
      for (int i = 1; i <= 5; ++i) t.owner.Add(It(i));
      t.window = std::make_unique<TvqSharedDoubleList>(&t.owner);
      t.owner.Locate(It(2));
      t.window->SetStartPos(&t.owner, true);
      t.owner.Locate(It(4));
      t.window->SetEndPos(&t.owner, true);
      TvqDoubleList* mirrored = &t.owner;
      if (at == -1) t.owner.First(), t.owner.Previous();
      if (at == 9) t.owner.Last(), t.owner.Next();
      if (at >= 1 && at <= 5) t.owner.Locate(It(at));
      if (at >= 12) mirrored = t.window.get(), t.window->Locate(It(at - 10));
      if (at == -2) mirrored = t.window.get(), t.window->First(), t.window->Previous();
      if (at == -3) mirrored = t.window.get(), t.window->Last(), t.window->Next();
      if (k == 0) {
        t.part = std::make_unique<TvqSharedDoubleList>(mirrored);
        t.part->SetStartPos(mirrored, true);
        t.part->SetEndPos(mirrored, false);
      } else {
        t.part = std::make_unique<TvqSharedDoubleList>(mirrored, TvqSharedDoubleList::AroundCursor{});
      }
      t.mark = t.part->GetBookmark();
    }
    auto same = [&](const char* step) {
      SCOPED_TRACE(step);
      const TvqSharedDoubleList& a = *twins[0].part;
      const TvqSharedDoubleList& b = *twins[1].part;
      EXPECT_EQ(ItemAt(a.Head()), ItemAt(b.Head()));
      EXPECT_EQ(ItemAt(a.Tail()), ItemAt(b.Tail()));
      EXPECT_EQ(a.Head() == twins[0].owner.Head(), b.Head() == twins[1].owner.Head());
      EXPECT_EQ(a.Tail() == twins[0].owner.Tail(), b.Tail() == twins[1].owner.Tail());
      if (IsReachableWindow(a) && IsReachableWindow(b)) EXPECT_EQ(ItemsOf(a), ItemsOf(b));
      EXPECT_EQ(a.StrictStartPos(), b.StrictStartPos());
      EXPECT_EQ(a.StrictEndPos(), b.StrictEndPos());
      EXPECT_EQ(ItemAt(a.CursorNode()), ItemAt(b.CursorNode()));
      EXPECT_EQ(a.CursorNode() == a.Head(), b.CursorNode() == b.Head());
      EXPECT_EQ(a.CursorNode() == a.Tail(), b.CursorNode() == b.Tail());
      EXPECT_EQ(a.CursorObj()->IsValid(), b.CursorObj()->IsValid());
      EXPECT_EQ(ItemAt(twins[0].mark->Cursor()), ItemAt(twins[1].mark->Cursor()));
      EXPECT_EQ(ItemsOf(*twins[0].window), ItemsOf(*twins[1].window));
    };
    same("made");
    // Insertions next to either end, inside and outside, through the owner and through the part.
    const std::vector<std::pair<const char*, std::function<void(Twin&)>>> steps = {
        {"after the head", [](Twin& t) { t.owner.InsertNodeAfter(It(6), t.part->Head()); }},
        {"before the tail",
         [](Twin& t) { t.owner.InsertNodeAfter(It(7), t.part->Tail()->dllnPrev); }},
        {"after the tail", [](Twin& t) { t.owner.InsertNodeAfter(It(8), t.part->Tail()); }},
        {"added to the part", [](Twin& t) { t.part->Add(It(9)); }},
        {"after the part's cursor", [](Twin& t) { t.part->InsertAfterCurrent(It(0), true); }},
        {"head deleted",
         [](Twin& t) {
           if (t.part->Head()->dllnPrev && t.part->Head()->dllnNext)
             t.owner.DeleteNode(t.part->Head());
         }},
        {"tail deleted",
         [](Twin& t) {
           if (t.part->Tail()->dllnPrev && t.part->Tail()->dllnNext)
             t.owner.DeleteNode(t.part->Tail());
         }},
        {"owner cleared", [](Twin& t) { t.owner.Clear(); }},
        {"added after the clearing", [](Twin& t) { t.owner.Add(It(1)); }},
    };
    for (const auto& [name, step] : steps) {
      for (Twin& t : twins) step(t);
      same(name);
    }
  }
}
}  // namespace
