#pragma once
// The organisation trees of a company as the tree service keeps them: the list of trees of an
// application and the nodes of one tree, with the walk from a node up to its first level.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace base {

struct TreeInfo {
  int company = 0;        // COD_EMPR
  int code = 0;           // COD_ARBO
  std::string ide;        // IDE_ARBO (the application, such as "BI")
  std::string name;       // NOM_ARBO
  std::string capFija;    // CAP_FIJA: "S" the tree new contracts are placed in
  std::string active;     // activity mark: "S" active, "N" inactive
  int levels = 0;         // number of levels
  std::string levelFlag;  // "N": the level chooser starts at startLevel
  int startLevel = 1;
};

struct TreeNode {
  int id = 0;         // RMT_ANIV
  int parent = 0;     // RMT_ANTE (0: a first-level node)
  int level = 0;      // NUM_NIVE (1 .. 7)
  int code = 0;       // COD_NIVE
  std::string name;   // NOM_NIVE
  std::string state;  // EST_ACTI
};

constexpr int kMaxTreeLevels = 7;

class TreeModel {
 public:
  void Clear();
  void Load(int company, int tree, std::string ide, std::vector<TreeNode> nodes);
  bool Loaded() const { return loaded_; }
  int Company() const { return company_; }
  int Tree() const { return tree_; }
  const std::string& Ide() const { return ide_; }
  bool IsFor(int company, int tree, const std::string& ide) const;

  const TreeNode* Find(int id) const;
  // Nodes in display order: each node followed by its children (by code, then id).
  std::vector<const TreeNode*> InOrder() const;
  std::vector<const TreeNode*> Children(int parent) const;
  // The names of the node's levels: entry i holds the name of the node's ancestor (or the node
  // itself) at level i + 1; levels below the node stay empty. An unknown node gives all empty.
  // A loop in the parent links ends the walk.
  std::array<std::string, kMaxTreeLevels> LevelNames(int id) const;
  // Node ids from the first level down to the node (empty when unknown).
  std::vector<int> Path(int id) const;

 private:
  bool loaded_ = false;
  int company_ = 0;
  int tree_ = 0;
  std::string ide_;
  std::map<int, TreeNode> nodes_;
};

}  // namespace base
