/*
 * Keeps the nodes of one tree in a map by id and derives order and ancestry from their parent
 * links on request. Load replaces the whole content and records which company, tree and
 * application it belongs to, which IsFor compares. The node pointers handed out point into the map
 * and end with the next Clear or Load.
 */
#include "base/tree/tree_model.h"

#include <algorithm>
#include <set>

namespace base {

void TreeModel::Clear() {
  loaded_ = false;
  company_ = tree_ = 0;
  ide_.clear();
  nodes_.clear();
}

void TreeModel::Load(int company, int tree, std::string ide, std::vector<TreeNode> nodes) {
  Clear();
  company_ = company;
  tree_ = tree;
  ide_ = std::move(ide);
  // Of two nodes with the same id, the later one replaces the earlier.
  for (auto& n : nodes) nodes_[n.id] = std::move(n);
  loaded_ = true;
}

bool TreeModel::IsFor(int company, int tree, const std::string& ide) const {
  return loaded_ && company_ == company && tree_ == tree && ide_ == ide;
}

const TreeNode* TreeModel::Find(int id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second;
}

std::vector<const TreeNode*> TreeModel::Children(int parent) const {
  std::vector<const TreeNode*> out;
  for (const auto& [id, n] : nodes_) {
    // a node whose parent is missing is shown at the top, so nothing loaded is lost
    const bool top = n.parent == 0 || n.parent == n.id || nodes_.count(n.parent) == 0;
    if ((parent == 0 && top) || (parent != 0 && !top && n.parent == parent)) out.push_back(&n);
  }
  std::sort(out.begin(), out.end(), [](const TreeNode* a, const TreeNode* b) {
    return a->code != b->code ? a->code < b->code : a->id < b->id;
  });
  return out;
}

std::vector<const TreeNode*> TreeModel::InOrder() const {
  std::vector<const TreeNode*> out;
  std::set<int> seen;
  std::vector<const TreeNode*> stack;
  auto top = Children(0);
  // Pushed in reverse so the lowest code is popped first: with top codes 1 and 2, node 1 and all
  // below it come out before node 2.
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const TreeNode* n = stack.back();
    stack.pop_back();
    if (!seen.insert(n->id).second) continue;
    out.push_back(n);
    auto kids = Children(n->id);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

std::vector<int> TreeModel::Path(int id) const {
  std::vector<int> path;
  std::set<int> seen;
  // With links 7 to 3 to 1 this collects 7, 3, 1, reversed below to 1, 3, 7. A missing parent or
  // an id already seen ends the walk.
  for (const TreeNode* n = Find(id); n != nullptr && seen.insert(n->id).second;
       n = n->parent == 0 ? nullptr : Find(n->parent)) {
    path.push_back(n->id);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

std::array<std::string, kMaxTreeLevels> TreeModel::LevelNames(int id) const {
  std::array<std::string, kMaxTreeLevels> names;
  for (int nodeId : Path(id)) {
    const TreeNode* n = Find(nodeId);
    // Level 3 goes to entry 2; a level outside 1 to 7 is skipped, which keeps the index inside the
    // array.
    if (n->level >= 1 && n->level <= kMaxTreeLevels) names[n->level - 1] = n->name;
  }
  return names;
}

}  // namespace base
