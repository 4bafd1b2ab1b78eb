#pragma once
// The statement analyser: the statement parser with an analysis layer on top. It parses one
// SELECT and answers questions about it (its main table and alias, the tables it reads, its
// field names, the text of each clause, whether it joins tables), renames the main table in
// place, and rewrites the statement with qualified column names and with additional joins.
// The same unit holds the join list that describes those additional joins.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Velmor.DBStruct.h"
#include "data/provider.h"
#include "rtl/variant.h"
#include "sqlparser/vqAdvancedSQLParser.h"

// ---------------------------------------------------------------------------------------------
// Join composition

enum EZspJoinTypes { zspJTInner, zspJTLeftOuter, zspJTRightOuter, zspJTFullOuter };
enum EZspJoinFieldTypes { zspJFTNone, zspJFTColumns, zspJFTParam, zspJFTExpresion };
enum EZspOperatorCondition { zspOCNone, zspOCOr, zspOCAnd };
enum EZspOperatorFieldEval { zspOFEEqual, zspOFEDiferent };

std::string JoinTypeToSQL(EZspJoinTypes JoinType);
std::string OperatorConditionToSQL(EZspOperatorCondition Operator);
std::string OperatorFieldEvalToSQL(EZspOperatorFieldEval Operator);

// One condition of a join: a column pair, a comparison with one or more values, or a free
// expression.
class TZSQLParserJoinItemPartItem {
 public:
  EZspJoinFieldTypes PartType = zspJFTNone;
  int32_t GroupId = 0;
  EZspOperatorCondition OperatorGroupCondition = zspOCOr;
  int32_t SubGroupId = 0;
  std::string FieldNameOrigin;
  std::string FieldNameJoin;
  std::string ParamName;
  data::FieldType ParamType = data::FieldType::Unknown;
  rtl::Variant ParamValue = rtl::Variant::Null();  // or an array of values compared with OR
  EZspOperatorFieldEval OperatorFieldEval = zspOFEEqual;
  std::string SQLExpresion;
};

class TZSQLParserJoinItemPartGroup {
 public:
  int32_t GroupId = 0;
  EZspOperatorCondition OperatorCondition = zspOCAnd;
  std::vector<int32_t> SubGroups;  // in order of first registration, each once
};

class TZSQLParserJoinItemPartGroupList {
 public:
  int Add(int32_t AGroupId, EZspOperatorCondition AOperatorCondition, int32_t ASubGroupId);
  int IndexOf(int32_t GroupId) const;
  bool Contains(int32_t GroupId) const { return IndexOf(GroupId) >= 0; }
  TZSQLParserJoinItemPartGroup* Extract(int32_t GroupId) const;
  void Clear();
  int SubGroupsCount() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TZSQLParserJoinItemPartGroup& operator[](int Index) const { return *FItems.at(Index); }

 private:
  std::vector<std::unique_ptr<TZSQLParserJoinItemPartGroup>> FItems;
};

class TZSQLParserJoinItemPartList {
 public:
  TZSQLParserJoinItemPartList();
  ~TZSQLParserJoinItemPartList();

  void Clear();
  // A free expression.
  int Add(const std::string& SQLExpression);
  // A column pair.
  int Add(const std::string& FieldNameOrigin, const std::string& FieldNameJoin);
  // A value comparison; a second value for the same column and subgroup joins the first in an
  // OR list.
  int Add(const std::string& FieldNameJoin, data::FieldType ParamType,
          const rtl::Variant& ParamValue, int32_t GroupId, int32_t SubGroupId,
          EZspOperatorCondition OperatorGroupCondition, EZspOperatorFieldEval OperatorFieldEval);
  // The first part equal to ANew (of the same kind), or -1.
  int FindPart(const TZSQLParserJoinItemPartItem& ANew) const;
  void RecreateGroups();

  TZSQLParserJoinItemPartGroupList& Groups() const { return *FGroups; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TZSQLParserJoinItemPartItem& operator[](int Index) const { return *FItems.at(Index); }

 private:
  int AddPart(std::unique_ptr<TZSQLParserJoinItemPartItem> APart);

  std::vector<std::unique_ptr<TZSQLParserJoinItemPartItem>> FItems;
  std::unique_ptr<TZSQLParserJoinItemPartGroupList> FGroups;
};

class TZSQLParserJoinItem {
 public:
  TZSQLParserJoinItem();
  ~TZSQLParserJoinItem();

  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value);
  const std::string& TableAlias() const { return FTableAlias; }
  void SetTableAlias(const std::string& Value);
  // The alias, or the table's name without one.
  std::string Name() const;
  EZspJoinTypes JoinType() const { return FJoinType; }
  void SetJoinType(EZspJoinTypes Value) { FJoinType = Value; }
  TZSQLParserJoinItemPartList& Parts() const { return *FParts; }

  std::string SQLStringFrom() const;
  // The conditions of the given group and subgroup (negative: all of them).
  std::string SQLStringParts(const std::string& TableNameOrigin, int32_t GroupId,
                             int32_t SubGroupId) const;
  std::string SQLStringWhere(const std::string& TableNameOrigin) const;
  std::string SQLStringJoin(const std::string& TableNameOrigin) const;
  // The SQL literal of a value: a text of a string type quoted; numbers in SQL form whatever the
  // decimal setting; dates as ISO literals. A text of any other type is refused (EConvertError).
  static std::string ParamValueToSQL(const rtl::Variant& Value, data::FieldType ParamType);

 private:
  std::string FTableName;
  std::string FTableAlias;
  EZspJoinTypes FJoinType = zspJTInner;
  std::unique_ptr<TZSQLParserJoinItemPartList> FParts;
};

class TZSQLParserJoinList {
 public:
  // The position of the join; an alias another join has already returns that join's position.
  int Add(const std::string& TableName, const std::string& TableAlias, EZspJoinTypes JoinType);
  TZSQLParserJoinItem* GetItemByName(const std::string& Name) const;
  std::string SQLStringFrom() const;
  std::string SQLStringJoin(const std::string& TableNameOrigin) const;
  std::string SQLStringWhere(const std::string& TableNameOrigin) const;
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TZSQLParserJoinItem& operator[](int Index) const { return *FItems.at(Index); }

  std::string AliasTemplate;  // aliases of joins added without one; one integer conversion
  std::string SQLLabel;       // marks the pieces the analyser inserts

 private:
  std::vector<std::unique_ptr<TZSQLParserJoinItem>> FItems;
};

// ---------------------------------------------------------------------------------------------
// Statement analyser

class TZSQLParser;
class TvqSelectSQLStatement;

// The text of each clause of the analyser's statement.
class TZSQLParserClauses {
 public:
  explicit TZSQLParserClauses(TZSQLParser* AOwner) : FOwner(AOwner) {}
  std::string SelectFromString() const;
  std::string SelectFieldsString() const;
  std::string FromString() const;
  std::string JoinString() const;
  std::string WhereString() const;
  std::string GroupByString() const;
  std::string OrderByString() const;
  int32_t WherePosition();

 private:
  TZSQLParser* FOwner;
  int32_t FWherePosition = -1;
};

struct TZSQLParserTablasItem {
  std::string Expresion;
  std::string TableName;
  std::string TableAlias;
  std::string TableNameAlias;
};

class TZSQLParserTablasList {
 public:
  bool Contains(const std::string& TableName) const;
  std::string getTableNameAlias(const std::string& TableName) const;
  void Add(std::unique_ptr<TZSQLParserTablasItem> AItem) { FItems.push_back(std::move(AItem)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TZSQLParserTablasItem& operator[](int Index) const { return *FItems.at(Index); }

 private:
  std::vector<std::unique_ptr<TZSQLParserTablasItem>> FItems;
};

class TZSQLParser : public TvqAdvancedSQLParser {
 public:
  explicit TZSQLParser(void* AOwner = nullptr);
  // With a dictionary handed in (kept by the caller), or the analyser's own when none.
  TZSQLParser(void* AOwner, TZDiccTables* ADiccTablas);
  ~TZSQLParser() override;

  TvqSQLToken DoTotalParse() { return LastToken(); }
  // Scans the text from its start to its end token; parser errors pass through.
  TvqSQLToken LastToken();

  // Position (1-based, in characters) of the first whole word of Text equal to one of Tokens,
  // searching forward or from the end; Limit 0 is the text's length. -1 when none, and for a
  // Limit outside the text.
  static int32_t PosToken(const std::string& Text, const std::vector<std::string>& Tokens,
                          int32_t Limit, bool FromEnd);
  static std::string CleanAndTrim(const std::string& Value);
  static uint8_t BoolToInt(bool B, int32_t FalseValue, int32_t TrueValue);
  // The statement with its main table's alias replaced by the table's name.
  static std::string TableAliasReplace(const std::string& SQL);

  std::string GetFieldNameInSentence(const std::string& FieldName,
                                     const std::string& TableName) const;
  std::string SQLParsed();

  data::IDatabaseConnection* Connection() const { return FConnection; }
  void SetConnection(data::IDatabaseConnection* Value);
  std::string MainTable() const;
  void SetMainTable(const std::string& Value);
  std::string MainTableName() const;
  void SetMainTableName(const std::string& Value);
  std::string MainTableAlias() const;
  void SetMainTableAlias(const std::string& Value);
  bool CompleteFieldNames() const { return FCompleteFieldNames; }
  void SetCompleteFieldNames(bool Value) { FCompleteFieldNames = Value; }
  TZSQLParserClauses& SQLClauses() const { return *FSQLClauses; }
  TZSQLParserJoinList& Joins() const { return *FJoinList; }
  bool HaveCrossJoin();
  bool HaveJoin();
  // A new list on every read, owned by the caller.
  std::unique_ptr<TZSQLParserTablasList> Tablas() const;
  TZDiccTables* DiccTablas() const { return FDiccTablas; }
  void SetDiccTablas(TZDiccTables* Value);
  std::vector<std::string> FieldNames() const;
  std::vector<std::string> FieldNamesWithAlias() const;

  // The statement text the clause getters read: the statement as it is, or SQLParsed's.
  std::string StatementText();
  // The current statement as a SELECT, or none.
  TvqSelectSQLStatement* SelectStatement();

 private:
  TvqSQLTokenObj* MainTableToken(bool AAlias) const;

  bool FCompleteFieldNames = false;
  std::unique_ptr<TZSQLParserClauses> FSQLClauses;
  std::unique_ptr<TZSQLParserJoinList> FJoinList;
  std::unique_ptr<TZDiccTables> FOwnDiccTablas;
  TZDiccTables* FDiccTablas = nullptr;
  data::IDatabaseConnection* FConnection = nullptr;
};
