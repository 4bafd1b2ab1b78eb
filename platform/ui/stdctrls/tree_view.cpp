// Tree views. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TTreeView

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return children_[index].get();
}

// Counts the ancestors: a root has level 0, its child 1.
int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

// A null parent adds a root. The node belongs to the vector it is pushed into; the returned
// pointer is for use, not for deletion, and stays valid when that vector grows, as the node itself
// does not move.
TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text,
                               std::vector<int64_t> data) {
  auto node = std::make_unique<TTreeNode>(parent, text, std::move(data));
  TTreeNode* raw = node.get();
  (parent ? parent->children_ : roots_).push_back(std::move(node));
  return raw;
}

void TTreeView::Clear() {
  // The focused node is owned by the tree about to be emptied, so the pointer is dropped first.
  // Node pointers handed out earlier are invalid after this call, and OnChange does not fire.
  focused_ = nullptr;
  roots_.clear();
}

TTreeNode* TTreeView::Root(int index) const {
  if (index < 0 || index >= RootCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return roots_[index].get();
}

// Lists a node before its children and siblings in order, as a fully expanded tree reads from top
// to bottom. FindByData and FindByText rely on this order to choose among duplicates.
std::vector<TTreeNode*> TTreeView::AllNodes() const {
  std::vector<TTreeNode*> out;
  // A std::function because the lambda has to call itself by name.
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TTreeNode>>& nodes) {
        for (const auto& n : nodes) {
          out.push_back(n.get());
          walk(n->children_);
        }
      };
  walk(roots_);
  return out;
}

// Walks the whole tree on each call, so keep the result when looping.
int TTreeView::NodeCount() const { return static_cast<int>(AllNodes().size()); }

TTreeNode* TTreeView::FindByData(int64_t data) const {
  for (TTreeNode* n : AllNodes()) {
    if (n->Data() == data) return n;
  }
  return nullptr;
}

TTreeNode* TTreeView::FindByText(const std::string& text) const {
  for (TTreeNode* n : AllNodes()) {
    if (SameCaption(n->Text(), text)) return n;
  }
  return nullptr;
}

// Sets the node without firing OnChange; null clears it. The caller must pass a node of this tree,
// since nothing here tests it.
void TTreeView::SetFocusedNode(TTreeNode* node) { focused_ = node; }

// The keyboard focus is taken even if the node was already the focused one, but OnChange fires
// just for a new node and after focused_ has moved.
bool TTreeView::UserFocusNode(TTreeNode* node) {
  return RunUserAction([&] {
    if (!node) throw rtl::EInvalidOperation("Control " + Name() + " has no such node");
    if (CanFocus()) SetFocus();
    if (focused_ == node) return;
    focused_ = node;
    if (OnChange) OnChange(this);
  });
}

bool TTreeView::UserChoose(const std::string& text) {
  TTreeNode* node = FindByText(text);
  if (!node) {
    // The missing node is raised inside RunUserAction, so it takes the same route as other failed
    // user actions.
    return RunUserAction(
        [&] {
          throw rtl::EInvalidOperation("Control " + Name() + " has no node \"" + text + "\"");
        },
        false);
  }
  return UserFocusNode(node);
}

bool TTreeView::UserDblClickNode(TTreeNode* node) {
  // The node is focused first, as by the first click, so OnChange comes before DblClick(). If
  // focusing fails, there is no double click.
  if (!UserFocusNode(node)) return false;
  return RunUserAction([this] { DblClick(); });
}

// An unknown text gives false without raising, unlike UserChoose. Once the node is found the
// answer is true, whatever UserFocusNode reports.
bool TTreeView::AcceptPick(const std::string& value) {
  TTreeNode* node = FindByText(value);
  if (!node) return false;
  UserFocusNode(node);
  return true;
}

std::string TTreeView::DumpValue() const {
  std::string out = std::to_string(NodeCount()) + " nodes";
  if (focused_) out += " focused " + QuoteText(focused_->Text());
  return out;
}

const PropertyTable& TTreeView::Properties() const {
  using P = PropertyRows<TTreeView>;
  static const PropertyTable table(TControl::Properties(), {
      P::Int("NodeCount", &TTreeView::NodeCount),
      P::Value("FocusedNode", PropertyType::Text,
               [](const TTreeView& c) {
                 return c.focused_ ? PropertyValue(c.focused_->Text()) : PropertyValue();
               }),
      P::Value("FocusedData", PropertyType::Integer,
               [](const TTreeView& c) {
                 return c.focused_ ? PropertyValue(c.focused_->Data()) : PropertyValue();
               }),
      P::Texts("Nodes",
               [](const TTreeView& c) {
                 StringVector texts;
                 // Indents by two blanks a level, so a node at level 2 gets four.
                 for (TTreeNode* n : c.AllNodes())
                   texts.push_back(std::string(2 * n->Level(), ' ') + n->Text());
                 return texts;
               }),
  });
  return table;
}

}  // namespace ui
