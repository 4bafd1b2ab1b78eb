#pragma once
// Column references ("cod_empl", "a.cod_empl", "dbo.t.col", "t.*", "*"), the items of GROUP BY and
// ORDER BY (a column, a column number or a function call; for ORDER BY the sort direction and the
// null ordering), the GROUP BY and ORDER BY lists and the INSERT column list. A field reference
// registers itself in its statement's AllFieldReferences and offers setters that rewrite the
// column name or prefix inside the statement's tokens.
#include <memory>
#include <string>

#include "sqlparser/vqSQLExpressionParsers.h"

enum TvqSecondaryFieldReferenceType : int {
  sfrUnknown,
  sfrField,
  sfrFieldNumber,
  sfrFunction,
};

enum TvqOrderByNullHandling : int {
  onhNotSpecified,
  onhNullsFirst,
  onhNullLast,
};

class TvqSQLFieldReference : public TvqSQLExpressionPart {
 public:
  explicit TvqSQLFieldReference(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLFieldReference() override;
  std::string ClassName() const override { return "TvqSQLFieldReference"; }

  // The name token as written (quotes included), or empty.
  std::string FieldName() const override;
  void SetFieldName(const std::string& Value);
  TvqSQLTokenObj* FieldNameToken() const;
  // The prefix tokens with their periods ("a." for "a.cod_empl").
  std::string FieldPrefix() const;
  // Replaces the prefix; a period is added when missing. An empty text removes the prefix.
  void SetFieldPrefix(const std::string& Value);
  // The prefix tokens as a list over the statement's tokens (made when it is first asked for).
  TvqSQLTokenList* FieldPrefixies() const;
  // Whether a field reference may start with AToken (a name or "*").
  static bool StartsWith(const TvqSQLTokenObj* AToken);

  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  void DoParseStarted() override;
  void DoParseComplete() override;
  void ReleaseParseState() override;
  std::string InvalidTokenMessage(TvqSQLTokenObj* AToken) const override;
  bool IsTokenValidInParse(TvqSQLTokenObj* AToken) const override;
  bool IsTokenValidAtStart(TvqSQLTokenObj* AToken) const override;

 protected:
  bool GetCanParseEnd() const override { return !OwnFlag(kLastWasPeriod); }
  TvqSQLExpressionPartType GetExpressionType() const override { return eptFieldRef; }

 private:
  void ReleaseOwn();
  // The prefix list that is still owed (and the bookmark on the name), in the state the list made
  // when the parse started would have now.
  void MakeOwedParts(PdllNode AChanging, int AOperation) const override;
  // Moves the root statement's bound for insertions that reach no owed list up to ANode.
  void ExtendOwedBound(PdllNode ANode);

  // The bookmark on the name and the prefix list, kept by the root statement (Made()).
  TvqSQLTokenListBookmark* NameMark() const {
    const MadeParts* made = Made();
    return made ? made->Bookmark.get() : nullptr;
  }
  TvqSQLTokenList* PrefixList() const {
    const MadeParts* made = Made();
    return made ? made->List.get() : nullptr;
  }

  // A reference is a few tokens of a long select list: its prefix list is made only when it is
  // asked for, or when a change of the statement's tokens could reach it (the root statement
  // keeps what its parts owe, TvqCustomSQLStatement::OweParts). Until then nothing can have moved
  // the window the list would have: it starts strictly before the reference's first token,
  // FOwedFirst, where the list's cursor stays too, and ends strictly at the name once the
  // reference has one, else where the reference ended when it started. The bookmark on the name
  // is owed with it (kNameOwed): the owed list's end is then the name's node, where nothing can
  // have moved the bookmark either.
  // The flags, in the part's own byte.
  static constexpr uint8_t kLastWasPeriod = 1;
  static constexpr uint8_t kRegistered = 2;
  static constexpr uint8_t kPrefixiesOwed = 4;
  static constexpr uint8_t kNameOwed = 8;
};

// A GROUP BY or ORDER BY item: a field reference, a column number or a function call.
class TvqSecondaryFieldReference : public TvqSQLStatementPart {
 public:
  explicit TvqSecondaryFieldReference(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSecondaryFieldReference() override;
  std::string ClassName() const override { return "TvqSecondaryFieldReference"; }
  TvqSQLStatementPart* Reference() const { return FReference.get(); }
  TvqSecondaryFieldReferenceType ReferenceType() const { return FReferenceType; }

  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  void DoParseComplete() override;
  void ReleaseParseState() override;

 protected:
  bool GetCanParseEnd() const override;

 private:
  void SwitchToFunction(TvqSQLTokenObj* AToken);

  std::unique_ptr<TvqSQLStatementPart> FReference;
  TvqSecondaryFieldReferenceType FReferenceType = sfrUnknown;
};

class TvqSQLGroupByReference : public TvqSecondaryFieldReference {
 public:
  using TvqSecondaryFieldReference::TvqSecondaryFieldReference;
  std::string ClassName() const override { return "TvqSQLGroupByReference"; }
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};

class TvqSQLOrderByReference : public TvqSecondaryFieldReference {
 public:
  explicit TvqSQLOrderByReference(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLOrderByReference() override;
  std::string ClassName() const override { return "TvqSQLOrderByReference"; }

  TvqOrderByNullHandling NullHandling() const { return FNullHandling; }
  void SetNullHandling(TvqOrderByNullHandling Value);
  TvqSQLTokenList* NullHandlingTokens() const { return FNullHandlingTokens.get(); }
  std::string OrderDescriptorStr() const;
  void SetOrderDescriptorStr(const std::string& Value);
  bool OrderedAscending() const;
  void SetOrderedAscending(bool Value);
  // The reference when it is a column, else none.
  TvqSQLFieldReference* OrderField() const;

  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  void DoParseComplete() override;
  void ReleaseParseState() override;

 private:
  void ReleaseOwn();

  TvqOrderByNullHandling FNullHandling = onhNotSpecified;
  std::unique_ptr<TvqSQLTokenList> FNullHandlingTokens;
  std::unique_ptr<TvqSQLTokenListBookmark> FOrderDescriptor;
};

// A comma-separated list of field references (the INSERT column list).
class TvqSQLFieldList : public TvqSQLStatementPartList {
 public:
  explicit TvqSQLFieldList(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLFieldList() override;
  std::string ClassName() const override { return "TvqSQLFieldList"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};

// The family of lists that begin with two keywords: ORDER BY, GROUP BY.
class TvqSQLKeywordList : public TvqSQLStatementPartList {
 public:
  ~TvqSQLKeywordList() override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void ResetParseFlags() override;
  // Without the two keywords and the blanks after them.
  std::string AsString() const override;
  // The keywords are put in front unless Value is blank or starts with them.
  void SetAsString(const std::string& Value) override;

 protected:
  TvqSQLKeywordList(TvqCustomSQLStatement* AOwnerStatement, TvqSQLStatementPartClass APartType,
                    const char* AKeyword, const char* ANoKeywordMessage, const char* ANoByMessage,
                    const char* APrefix);
  bool InFieldList() const { return FInFieldList; }

 private:
  const char* FKeyword;
  const char* FNoKeywordMessage;
  const char* FNoByMessage;
  const char* FPrefix;
  bool FInFieldList = false;
};

class TvqSQLOrderByList : public TvqSQLKeywordList {
 public:
  explicit TvqSQLOrderByList(TvqCustomSQLStatement* AOwnerStatement);
  std::string ClassName() const override { return "TvqSQLOrderByList"; }
  TvqSQLOrderByReference* CurrentItem() const;
  bool InOrderFieldList() const { return InFieldList(); }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};

class TvqSQLGroupByList : public TvqSQLKeywordList {
 public:
  explicit TvqSQLGroupByList(TvqCustomSQLStatement* AOwnerStatement);
  std::string ClassName() const override { return "TvqSQLGroupByList"; }
  bool InGroupByList() const { return InFieldList(); }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};
