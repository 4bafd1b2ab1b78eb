/*
 * Qualifies the columns of a SELECT with their table or alias, splices further joins into it and
 * cuts its text into clauses. A parser is given its text, LastToken runs the tokens to the end,
 * and then the table, field and clause getters read the statement. SQLParsed walks the tokens
 * once, asks the table dictionary which table owns a column and, when the join list has entries,
 * parses its own result with a second TZSQLParser to find where the joins go. The clause texts are
 * found by word positions in StatementText, which is the output of SQLParsed while
 * FCompleteFieldNames is on, so that flag shifts positions as well as text.
 */
#include "Velmor.SQLParser.h"

#include <map>
#include <unordered_map>

#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/regex.h"
#include "rtl/strings.h"
#include "sqlparser/vqSQLSelectFieldParsers.h"
#include "sqlparser/vqSQLTableRefParsers.h"
#include "sqlparser/vqSelectStm.h"

namespace {

// PosToken reports whichever of these comes first in the text, whatever their order here. LEFT and
// INNER stand beside JOIN so that "T LEFT JOIN U" is cut before LEFT and not between the two
// words.
const std::vector<std::string> kJoinWords = {"INNER", "RIGHT", "LEFT", "OUTER", "JOIN"};

// The delimiters of the keyword search.
bool IsDelimiter(char32_t c) {
  // The period counts as a delimiter, so T.NOMBRE is two words to the search, and a column called
  // T.ORDER would yield the word ORDER.
  switch (c) {
    case 0:
    case 9:
    case 10:
    case 13:
    case 32:
    case '(':
    case ')':
    case ',':
    case '-':
    case '.':
      return true;
    default:
      return false;
  }
}

bool IsWordByte(unsigned char c) {
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters. Counting them as word bytes keeps
  // EscapeRegex from putting a backslash inside such a character and keeps an accented letter from
  // ending a word.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c >= 0x80;
}

// Every character that means something to a pattern gets a backslash, so a name stands for
// itself.
std::string EscapeRegex(std::string_view AText) {
  // A name such as MI-TABLA becomes MI\-TABLA, while letters, digits and underscores pass
  // unchanged, since a backslash before some of them would give them a special meaning in a
  // pattern.
  std::string out;
  for (char c : AText) {
    const auto u = static_cast<unsigned char>(c);
    if (!IsWordByte(u)) out += '\\';
    out += c;
  }
  return out;
}

std::string WordKey(std::u32string_view AWord) {
  return rtl::AnsiUpperCase(rtl::Trim(rtl::Utf32ToUtf8(AWord)));
}

// The tokens of the list's window, in order, without moving its cursor.
std::vector<TvqSQLTokenObj*> WindowTokens(const TvqSQLTokenList* AList) {
  // The head and tail nodes are left out, as they only mark the ends of the window. The pointers
  // still belong to the list, so they must not be deleted or kept after it. AList must not be null
  // here, unlike in WindowLists.
  std::vector<TvqSQLTokenObj*> out;
  for (PdllNode n = AList->Head()->dllnNext; n && n != AList->Tail(); n = n->dllnNext)
    out.push_back(static_cast<TvqSQLTokenObj*>(n->dllnData));
  return out;
}

// The lists of a list of token lists, in order, without moving its cursor.
std::vector<TvqSQLTokenList*> WindowLists(const TvqListOfSQLTokenLists* AList) {
  std::vector<TvqSQLTokenList*> out;
  if (!AList) return out;
  for (PdllNode n = AList->Head()->dllnNext; n && n != AList->Tail(); n = n->dllnNext)
    out.push_back(static_cast<TvqSQLTokenList*>(n->dllnData));
  return out;
}

// Lines as a string list holds them: its text is every line followed by CR LF.
struct Lines {
  std::vector<std::string> items;
  // Splits at LF and drops one CR before it. "A\r\nB" and "A\r\nB\r\n" both give the two items A
  // and B, so a final line break adds no empty line.
  void SetText(const std::string& AText) {
    items.clear();
    size_t start = 0;
    while (start < AText.size()) {
      size_t end = AText.find('\n', start);
      std::string line =
          AText.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      items.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  std::string Text() const {
    std::string out;
    for (const std::string& l : items) out += l + "\r\n";
    return out;
  }
  void Add(const std::string& ALine) { items.push_back(ALine); }
};

std::string Label(const char* APattern, const std::string& ALabel) {
  return rtl::Format(APattern, {rtl::Variant(rtl::Trim(ALabel))});
}

// Whether a sub-select has begun: "(", blanks, the word SELECT, blanks and one more character,
// watched as the text grows.
class SubSelectWatch {
 public:
  bool Matched() const { return state_ == kMatched; }
  // State survives between calls, so the pieces may break the text anywhere, even inside SELECT.
  // Once matched it stays matched and further text is ignored.
  void Feed(std::string_view AText) {
    for (char ch : AText) {
      if (state_ == kMatched) return;
      const auto c = static_cast<unsigned char>(ch);
      const bool blank = c == ' ' || (c >= 9 && c <= 13);
      if (state_ == kAfterBlank) {
        state_ = kMatched;
        return;
      }
      if (state_ == kAfterWord && blank) {
        state_ = kAfterBlank;
        continue;
      }
      // States 1 to 6 mean the parenthesis has been seen plus 0 to 5 letters of SELECT; the sixth
      // letter leads to state 7, kAfterWord. Blanks are skipped only before the first letter, so
      // "( SELECT" goes on while "(SEL ECT" falls back to kNone.
      if (state_ >= kParen && state_ < kAfterWord) {
        const int matched = state_ - kParen;  // letters of SELECT seen
        if (matched == 0 && blank) continue;
        if (std::toupper(c) == "SELECT"[matched]) {
          ++state_;
          continue;
        }
      }
      // A character that breaks the sequence may itself open a new one, as the second parenthesis
      // in "((SELECT A" does. "(SELECTED" ends here too, because a letter follows where a blank is
      // needed.
      state_ = c == '(' ? kParen : kNone;
    }
  }

 private:
  static constexpr int kNone = 0, kParen = 1, kAfterWord = 7, kAfterBlank = 8, kMatched = 9;
  int state_ = kNone;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tables read

bool TZSQLParserTablasList::Contains(const std::string& TableName) const {
  const std::string key = rtl::AnsiUpperCase(rtl::Trim(TableName));
  for (const auto& item : FItems)
    if (rtl::AnsiUpperCase(rtl::Trim(item->TableName)) == key) return true;
  return false;
}

// When a table is listed twice, as in a self-join, the first entry answers. A table that is not
// listed gives back its own trimmed name, so a caller can always put a period after the result.
std::string TZSQLParserTablasList::getTableNameAlias(const std::string& TableName) const {
  const std::string key = rtl::AnsiUpperCase(rtl::Trim(TableName));
  for (const auto& item : FItems)
    if (rtl::AnsiUpperCase(rtl::Trim(item->TableName)) == key) return item->TableNameAlias;
  return rtl::Trim(TableName);
}

// ---------------------------------------------------------------------------------------------
// Analyser

TZSQLParser::TZSQLParser(void* AOwner)
    : TvqAdvancedSQLParser(AOwner),
      FSQLClauses(std::make_unique<TZSQLParserClauses>(this)),
      FJoinList(std::make_unique<TZSQLParserJoinList>()),
      FOwnDiccTablas(std::make_unique<TZDiccTables>(this)),
      FDiccTablas(FOwnDiccTablas.get()) {}

// The delegated constructor has already made an own dictionary; SetDiccTablas releases it when
// another one is given. A null argument keeps the own one.
TZSQLParser::TZSQLParser(void* AOwner, TZDiccTables* ADiccTablas) : TZSQLParser(AOwner) {
  if (ADiccTablas) SetDiccTablas(ADiccTablas);
}

TZSQLParser::~TZSQLParser() = default;

// A dictionary passed in is borrowed and has to outlive its use here; only the one made by the
// constructor is destroyed. The early return matters: setting the own dictionary again would
// otherwise free it and keep a dangling pointer.
void TZSQLParser::SetDiccTablas(TZDiccTables* Value) {
  if (Value == FDiccTablas) return;
  if (FDiccTablas && FDiccTablas == FOwnDiccTablas.get()) FOwnDiccTablas.reset();
  FDiccTablas = Value;
}

void TZSQLParser::SetConnection(data::IDatabaseConnection* Value) {
  FConnection = Value;
  if (FDiccTablas) FDiccTablas->SetConnection(Value);
}

// Restarts and reads through to stEnd, so the result is always stEnd; what callers want is the
// complete pass over the text.
TvqSQLToken TZSQLParser::LastToken() {
  Reset();
  while (TokenType() != stEnd) NextToken();
  return TokenType();
}

// Gives null when the current statement is not a SELECT. The clause getters rely on this and turn
// it into an empty text.
TvqSelectSQLStatement* TZSQLParser::SelectStatement() {
  return dynamic_cast<TvqSelectSQLStatement*>(CurrentStatement());
}

// Finds a whole word of Text, ignoring case, and returns its 1-based position in characters, not
// bytes, or -1. Limit is the last position looked at; 0 means the whole text, and a negative one
// or one beyond the end gives -1. With FromEnd the last match wins instead of the first.
int32_t TZSQLParser::PosToken(const std::string& Text, const std::vector<std::string>& Tokens,
                              int32_t Limit, bool FromEnd) {
  std::u32string text = rtl::Utf8ToUtf32(Text);
  const auto length = static_cast<int32_t>(text.size());
  if (text.empty() || Limit < 0 || Limit > length) return -1;
  if (Limit == 0) Limit = length;
  std::vector<std::string> keys;
  for (const std::string& t : Tokens) keys.push_back(rtl::AnsiUpperCase(rtl::Trim(t)));
  auto matches = [&](std::u32string_view word) {
    const std::string key = WordKey(word);
    for (const std::string& k : keys)
      if (k == key) return true;
    return false;
  };
  // Characters by 1-based position.
  auto at = [&](int32_t pos) { return text[static_cast<size_t>(pos - 1)]; };
  if (!FromEnd) {
    int shift = 0;
    // The loop needs a delimiter ahead of a word, so a blank is put before a text that starts with
    // one, and shift takes it off the result. In "SELECT A FROM T" FROM lies between delimiters 10
    // and 15 of the padded text, giving 10 + 1 - 1 = 10. No blank is added at the end, so a word
    // that closes the text is not reported in this direction.
    if (!IsDelimiter(text.front())) {
      text.insert(text.begin(), U' ');
      ++Limit;
      shift = 1;
    }
    int32_t open = 0;  // the delimiter that opened the current word
    for (int32_t pos = 1; pos <= Limit; ++pos) {
      if (!IsDelimiter(at(pos))) continue;
      if (open > 0 && pos - open > 1) {
        const std::u32string_view word(text.data() + open, static_cast<size_t>(pos - open - 1));
        // Two delimiters in a row enclose nothing, and blank words are refused, so an empty name
        // in Tokens, such as the main table's name when there is none, never matches here.
        if (!rtl::Trim(rtl::Utf32ToUtf8(word)).empty() && matches(word)) return open + 1 - shift;
      }
      open = pos;
    }
    return -1;
  }
  // The reverse of the forward case: the blank goes at the end, so a word that closes the text is
  // found, while one at position 1 is not, having no delimiter before it. Positions do not shift.
  // In "A FROM T" FROM lies between delimiters 2 and 7, giving 3.
  if (!IsDelimiter(at(Limit))) {
    text.push_back(U' ');
    ++Limit;
  }
  int32_t close = 0;  // the delimiter that closed the current word
  for (int32_t pos = Limit; pos >= 1; --pos) {
    if (!IsDelimiter(at(pos))) continue;
    if (close > 0) {
      const std::u32string_view word(text.data() + pos, static_cast<size_t>(close - pos - 1));
      if (matches(word)) return pos + 1;
    }
    close = pos;
  }
  return -1;
}

std::string TZSQLParser::CleanAndTrim(const std::string& Value) {
  return TvqListOfSQLTokenLists::CleanAndTrim(Value);
}

// The chosen value is cut to eight bits, so a TrueValue of -1 comes back as 255 and 256 as 0.
uint8_t TZSQLParser::BoolToInt(bool B, int32_t FalseValue, int32_t TrueValue) {
  return static_cast<uint8_t>(B ? TrueValue : FalseValue);
}

// Finds the token of the first table that holds its name or, with AAlias, its alias, or null when
// there is none. The token is the statement's own, so the setters change the SQL by writing to it.
TvqSQLTokenObj* TZSQLParser::MainTableToken(bool AAlias) const {
  auto* stm =
      dynamic_cast<TvqSelectSQLStatement*>(const_cast<TZSQLParser*>(this)->CurrentStatement());
  if (!stm || !stm->StatementTables()) return nullptr;
  const std::vector<TvqSQLTokenList*> tables = WindowLists(stm->StatementTables());
  if (tables.empty()) return nullptr;
  TvqSQLTokenList* table = tables.front();
  // Reading the nodes directly leaves the table's cursor where it was, and the sub-select case
  // below depends on that position.
  const std::vector<TvqSQLTokenObj*> tokens = WindowTokens(table);
  if (AAlias && !tokens.empty() && tokens.front()->TokenType() == stLParen) {
    // A sub-select: the token where the table's parse left its cursor.
    try {
      return !table->Bof() && !table->Eof() ? table->CurrentItem() : nullptr;
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  int symbols = 0;
  for (TvqSQLTokenObj* t : tokens) {
    if (t->TokenType() != stSymbol) continue;
    ++symbols;
    if (!AAlias) return t;
    // For "CLIENTES C" the second symbol, C, is the alias. In "CLIENTES WITH (NOLOCK)" the second
    // symbol is WITH, which opens a table hint, so the table has no alias.
    if (symbols == 2) {
      const std::string word = rtl::UpperCase(rtl::Trim(t->TokenAsString()));
      return word == "WITH" || word == "NOLOCK" ? nullptr : t;
    }
  }
  return nullptr;
}

std::string TZSQLParser::MainTableName() const {
  TvqSQLTokenObj* t = MainTableToken(false);
  return t ? CleanAndTrim(t->TokenAsString()) : std::string();
}

std::string TZSQLParser::MainTableAlias() const {
  TvqSQLTokenObj* t = MainTableToken(true);
  return t ? CleanAndTrim(t->TokenAsString()) : std::string();
}

// The name to put before a column: once a table has an alias, SQL expects the alias as qualifier,
// so the name serves only when there is none.
std::string TZSQLParser::MainTable() const {
  const std::string alias = MainTableAlias();
  return rtl::Trim(alias).empty() ? MainTableName() : alias;
}

namespace {

// Only the text changes. Kind and quotes are carried over, so a quoted name stays quoted and the
// token still counts as a symbol when MainTableToken looks for it again.
void Rename(TvqSQLTokenObj* AToken, const std::string& AValue) {
  if (!AToken) return;
  AToken->SetTokenInfo(TvqListOfSQLTokenLists::CleanAndTrim(AValue), AToken->TokenType(),
                       AToken->TokenQuoted(), AToken->StartQuote(), AToken->EndQuote());
}

}  // namespace

void TZSQLParser::SetMainTableName(const std::string& Value) {
  Rename(MainTableToken(false), Value);
}

void TZSQLParser::SetMainTableAlias(const std::string& Value) {
  try {
    Rename(MainTableToken(true), Value);
  } catch (const std::exception&) {
    // A sub-select's alias that cannot be reached stays as it is.
  }
}

// A table with an alias ends up with Value in both places; without one only the name changes.
// TableAliasReplace uses this and then blanks the alias.
void TZSQLParser::SetMainTable(const std::string& Value) {
  SetMainTableAlias(Value);
  SetMainTableName(Value);
}

std::unique_ptr<TZSQLParserTablasList> TZSQLParser::Tablas() const {
  auto list = std::make_unique<TZSQLParserTablasList>();
  TvqCustomSQLStatement* stm = const_cast<TZSQLParser*>(this)->CurrentStatement();
  for (TvqSQLTokenList* table : WindowLists(stm->AllTables())) {
    const std::string name = TvqSQLTableList::TableNameOfTable(table);
    // The table text of a sub-select contains its SELECT and is not a name the dictionary could
    // look up, so it is left out of the list.
    if (rtl::AnsiUpperCase(rtl::Trim(name)).find("SELECT") != std::string::npos) continue;
    auto item = std::make_unique<TZSQLParserTablasItem>();
    item->TableName = name;
    item->TableAlias = TvqSQLTableList::TableAliasOfTable(table);
    item->TableNameAlias = rtl::Trim(item->TableAlias).empty() ? name : rtl::Trim(item->TableAlias);
    list->Add(std::move(item));
  }
  return list;
}

namespace {

// Prefix and name are joined with nothing between them, so the period has to come with the prefix.
std::string QualifiedName(const TvqSQLSelectField* AField) {
  const std::string prefix = AField->FieldPrefix();
  return rtl::Trim(prefix).empty() ? AField->FieldName() : prefix + AField->FieldName();
}

// The select fields of the statement and of its sub-selects, in order.
std::vector<TvqSQLSelectField*> SelectFields(TvqCustomSQLStatement* AStatement) {
  std::vector<TvqSQLSelectField*> out;
  for (TvqSQLTokenList* list : WindowLists(AStatement->AllFields()))
    if (auto* field = dynamic_cast<TvqSQLSelectField*>(list)) out.push_back(field);
  return out;
}

// Entries by key, each key once without regard to case.
struct UniqueEntries {
  std::vector<std::string> keys, entries;
  // The first entry for a key is kept and later ones are dropped, which preserves the order of the
  // statement.
  void Add(const std::string& AKey, const std::string& AEntry) {
    const std::string key = rtl::AnsiUpperCase(AKey);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.push_back(key);
    entries.push_back(AEntry);
  }
};

}  // namespace

std::vector<std::string> TZSQLParser::FieldNames() const {
  UniqueEntries names;
  for (TvqSQLSelectField* field : SelectFields(const_cast<TZSQLParser*>(this)->CurrentStatement()))
    names.Add(QualifiedName(field), QualifiedName(field));
  return names.entries;
}

// Gives lines of the form key=value: a field NOMBRE with prefix "C." and alias N gives
// "N=C.NOMBRE", and without an alias the key is NOMBRE. Two fields with the same key leave only
// the first.
std::vector<std::string> TZSQLParser::FieldNamesWithAlias() const {
  UniqueEntries names;
  for (TvqSQLSelectField* field :
       SelectFields(const_cast<TZSQLParser*>(this)->CurrentStatement())) {
    const std::string value = QualifiedName(field);
    if (value.empty()) continue;
    const std::string alias = field->FieldAlias();
    const std::string key = rtl::Trim(alias).empty() ? field->FieldName() : alias;
    names.Add(key, key + "=" + value);
  }
  return names.entries;
}

std::string TZSQLParser::GetFieldNameInSentence(const std::string& FieldName,
                                                const std::string& /*TableName*/) const {
  const std::string key = rtl::AnsiUpperCase(rtl::Trim(FieldName));
  for (TvqSQLSelectField* field :
       SelectFields(const_cast<TZSQLParser*>(this)->CurrentStatement())) {
    if (rtl::AnsiUpperCase(rtl::Trim(field->FieldName())) != key) continue;
    const std::string result = QualifiedName(field);
    if (!rtl::Trim(result).empty()) return result;
  }
  return {};
}

// Tells whether a comma follows the main table, as in "FROM CLIENTES C, PEDIDOS". The alias has to
// be part of the pattern, since otherwise the C would stand between name and comma and prevent the
// match.
bool TZSQLParser::HaveCrossJoin() {
  const std::string alias = MainTableAlias();
  const std::string name = EscapeRegex(MainTableName());
  const std::string pattern = rtl::Trim(alias).empty() ? "\\bFROM\\b\\s+\\b" + name + "\\b\\s*[,]"
                                                       : "\\bFROM\\b\\s+\\b" + name + "\\b\\s+\\b" +
                                                             EscapeRegex(alias) + "\\b\\s*[,]";
  return regexMatch(Text(), pattern);
}

bool TZSQLParser::HaveJoin() {
  // Each step cuts the text at what it found, so JOIN is sought only after the main table's name,
  // which is sought only after FROM. A failed step leaves p at -1 and the answer is false.
  std::string s = rtl::Trim(Text());
  int32_t p = PosToken(s, {"FROM"}, 0, false);
  if (p > 0) {
    s = rtl::Copy(s, p, INT32_MAX);
    p = PosToken(s, {MainTableName()}, 0, false);
    if (p > 0) {
      s = rtl::Copy(s, p, INT32_MAX);
      p = PosToken(s, {"JOIN"}, 0, false);
    }
  }
  return p >= 0;
}

// With FCompleteFieldNames on, each call runs the whole of SQLParsed again, and every clause
// getter that needs the text calls this.
std::string TZSQLParser::StatementText() {
  return FCompleteFieldNames ? SQLParsed() : CurrentStatement()->AsString();
}

std::string TZSQLParser::SQLParsed() {
  const std::string mainName = MainTableName();
  const std::string mainAlias = MainTableAlias();
  const std::string fromPattern = rtl::Trim(mainAlias).empty()
                                      ? "\\bFROM\\b\\s+\\b" + EscapeRegex(mainName) + "\\b"
                                      : "\\bFROM\\b\\s+\\b" + EscapeRegex(mainName) + "\\b\\s+\\b" +
                                            EscapeRegex(mainAlias) + "\\b";
  const std::unique_ptr<TZSQLParserTablasList> tables = Tablas();
  // The tables have to be in the dictionary before findFieldTable asks it for their columns.
  if (FDiccTablas)
    for (int i = 0; i < tables->Count(); ++i) FDiccTablas->Add((*tables)[i].TableName);
  TvqCustomSQLStatement* stm = CurrentStatement();
  if (!FCompleteFieldNames) return rtl::Trim(stm->AsString());

  // The column of a table the statement reads, by the dictionary.
  auto findFieldTable = [&](const std::string& AText, std::string& AColumn, std::string& ATable) {
    if (!FDiccTablas) return false;
    // Tables are tried in statement order and the first that has the column wins, so a column
    // found in two tables goes to the earlier one. AColumn takes the name as the dictionary
    // returns it.
    for (int i = 0; i < tables->Count(); ++i) {
      AColumn = FDiccTablas->getTableFieldName((*tables)[i].TableName, AText, false);
      if (!AColumn.empty()) {
        ATable = (*tables)[i].TableName;
        return true;
      }
    }
    return false;
  };

  // The select fields by name and by token, as AllFields.getToken finds them: before the filter
  // the field that holds the very token, within it the first field of that name.
  std::unordered_map<std::string, TvqSQLSelectField*> fieldByName;
  // Before the filter, a token is matched by identity, so an equal word elsewhere is not taken for
  // the field. Tokens of WHERE or ORDER BY are not those of the select list, so there the name has
  // to do. emplace keeps the first field of a repeated name.
  std::unordered_map<const TvqSQLTokenObj*, TvqSQLSelectField*> fieldByToken;
  for (TvqSQLTokenList* list : WindowLists(stm->AllFields())) {
    const std::string name = rtl::UpperCase(CleanAndTrim(list->FieldName()));
    auto* field = dynamic_cast<TvqSQLSelectField*>(list);
    bool any = false;
    for (TvqSQLTokenObj* t : WindowTokens(list)) {
      any = true;
      if (rtl::UpperCase(CleanAndTrim(t->TokenAsString())) == name) fieldByToken.emplace(t, field);
    }
    if (any) fieldByName.emplace(name, field);
  }

  const std::string mainTable = MainTable();
  std::string r;
  std::string word;
  const TvqSQLTokenObj* prev = nullptr;
  SubSelectWatch inSubWatch;
  bool fromMatched = false;  // R holds the main FROM
  bool filterWord = false;   // R holds a word WHERE or ORDER
  size_t fromCandidate = std::string::npos;
  // How many bytes R may grow past a FROM before it is given up as the main one. For CLIENTES C
  // this is 16 + 8 + 1 + 64 = 89. It leaves room for blanks and keeps the pattern search to a
  // short tail instead of all of R.
  const size_t fromReach = 16 + mainName.size() + mainAlias.size() + 64;

  for (TvqSQLTokenObj* tok : WindowTokens(stm->CurrentSQL())) {
    // These flags describe R before this token is added, so the token that completes the FROM
    // match is still handled as standing before it. Once a sub-select has begun, tokens are copied
    // unchanged.
    const bool inSub = inSubWatch.Matched();
    const bool beforeFrom = !fromMatched;
    const bool inFilter = fromMatched && filterWord;
    const std::string text(tok->TokenString());
    const std::string asString = tok->TokenAsString();

    TvqSQLSelectField* field = nullptr;
    if (tok->TokenType() == stSymbol) {
      if (!inFilter) {
        auto it = fieldByToken.find(tok);
        if (it != fieldByToken.end()) field = it->second;
      } else {
        auto it = fieldByName.find(rtl::UpperCase(CleanAndTrim(asString)));
        if (it != fieldByName.end()) field = it->second;
      }
    }

    // Word gathers the expression around the token. Before FROM it restarts after a comma and at
    // the delimiter behind SELECT or DISTINCT, so it covers one select item; after FROM it
    // restarts at each delimiter.
    const std::string prevWord = prev ? rtl::UpperCase(rtl::Trim(prev->TokenString())) : "";
    if ((beforeFrom && tok->TokenType() == stDelimitier &&
         (prevWord == "SELECT" || prevWord == "DISTINCT")) ||
        (beforeFrom && prev && prev->TokenType() == stComma) ||
        (!beforeFrom && tok->TokenType() == stDelimitier))
      word.clear();
    word += asString;

    // Tests for an opening without its close so far. At B in "SUM(B" the call is open and inFunc
    // is true; with the closing parenthesis in "SUM(B)" it turns false. A CASE in parentheses
    // stays open until its "END)".
    const bool inCase =
        regexMatch(word, "\\(CASE\\s*.*[^\\)]") && !regexMatch(word, "\\(CASE\\s*.*[^\\)]END\\)");
    const bool inFunc = !inCase && regexMatch(word, "\\w+\\s*\\(.*[^\\)]") &&
                        !regexMatch(word, "\\w+\\s*\\(.*[^\\)]\\)");
    std::string column, table;
    const bool found = findFieldTable(text, column, table);
    const bool noPeriod = word.find('.') == std::string::npos;
    const std::string trimmedWord = rtl::Trim(word);
    // In "PRECIO TOTAL" the word already holds PRECIO when TOTAL arrives, so TOTAL is taken for
    // the item's alias even if a table has a column of that name. Qualifying it would break the
    // SQL.
    const bool isAlias = beforeFrom && !inCase && !inFunc && !trimmedWord.empty() &&
                         !rtl::SameText(trimmedWord, rtl::Trim(text)) && !rtl::Trim(text).empty() &&
                         found && regexMatch(word, "\\S*\\s*" + EscapeRegex(text));

    std::string piece;
    if (!inSub && (inFunc || inCase) && noPeriod && found)
      piece = tables->getTableNameAlias(table) + "." + column;
    else if (!inSub && !isAlias && noPeriod && found)
      piece = tables->getTableNameAlias(table) + "." + column;
    else if (!inSub && !isAlias && !rtl::Trim(mainTable).empty() && field &&
             ((!inFilter && rtl::Trim(field->FieldPrefix()).empty()) || (inFilter && noPeriod)))
      piece = mainTable + "." + asString;
    else
      piece = asString;

    // The flags only ever turn one way; each is brought up to date with the new piece alone.
    const size_t at = r.size();
    r += piece;
    inSubWatch.Feed(piece);
    if (!fromMatched) {
      // Starting three bytes back catches a FROM split over two pieces: with 20 bytes already in R
      // the first test covers bytes 17 to 20, the last of them new. A later FROM replaces an
      // earlier candidate that has not matched.
      for (size_t q = at >= 3 ? at - 3 : 0; q + 4 <= r.size(); ++q)
        if (rtl::SameText(std::string_view(r).substr(q, 4), "FROM") &&
            (q == 0 || !IsWordByte(static_cast<unsigned char>(r[q - 1]))))
          fromCandidate = q;
      if (fromCandidate != std::string::npos) {
        if (r.size() - fromCandidate > fromReach)
          fromCandidate = std::string::npos;
        else if (regexMatch(std::string_view(r).substr(fromCandidate), fromPattern))
          fromMatched = true;
      }
    }
    if (!filterWord) {
      // Goes back to the start of the word the piece may have continued, then takes one delimiter
      // more, because the backward search does not find a word at position 1. " WHERE" gives 2.
      size_t from = at;
      while (from > 0 && !IsDelimiter(static_cast<unsigned char>(r[from - 1]))) --from;
      if (from > 0) {
        const std::string tail = r.substr(from - 1);
        filterWord = PosToken(tail, {"WHERE", "ORDER"}, 0, true) > 0;
      }
    }
    prev = tok;
  }

  if (FJoinList->Count() > 0) {
    const std::string label = FJoinList->SQLLabel;
    // The label stands inside comments of one line.
    if (label.find("*/") != std::string::npos || label.find_first_of("\r\n") != std::string::npos)
      throw rtl::Exception(
          "La etiqueta de las uniones no puede cerrar un comentario ni partir la línea");
    const bool labelled = !rtl::Trim(label).empty();
    // The clauses are read from the rewritten text, not from this statement's tokens, so the
    // columns qualified above are kept. p2 has a join list of its own and does not use this one.
    TZSQLParser p2(this);
    p2.SetText(r);
    p2.LastToken();
    Lines lines;
    lines.SetText(p2.SQLClauses().SelectFromString());
    // A statement that lists its tables with commas gets the new ones the same way, and their
    // conditions go to WHERE, after AND if there is one already. Otherwise the new joins follow
    // the existing ones, ahead of WHERE.
    if (p2.HaveCrossJoin()) {
      const std::string from = FJoinList->SQLStringFrom();
      if (!labelled)
        lines.SetText(rtl::Trim(lines.Text()) + ", " + from);
      else
        lines.SetText(rtl::Trim(lines.Text()) + ", " + Label("/*%s-FRM-IN*/", label) + from +
                      Label("/*%s-FRM-FN*/", label));
      const std::string where = p2.SQLClauses().WhereString();
      if (!rtl::Trim(where).empty()) lines.Add("WHERE " + where);
      const std::string joinWhere = FJoinList->SQLStringWhere("");
      if (!rtl::Trim(joinWhere).empty()) {
        if (labelled) lines.Add(Label("/*%s-WHR-IN*/", label));
        lines.Add((rtl::Trim(where).empty() ? "WHERE " : "  AND ") + joinWhere);
        if (labelled) lines.Add(Label("/*%s-WHR-FN*/", label));
      }
    } else {
      const std::string join = p2.SQLClauses().JoinString();
      if (!rtl::Trim(join).empty()) lines.Add(join);
      const std::string joins = FJoinList->SQLStringJoin("");
      if (!rtl::Trim(joins).empty()) {
        if (labelled) lines.Add(Label("/*%s-JON-IN*/", label));
        lines.Add(joins);
        if (labelled) lines.Add(Label("/*%s-JON-FN*/", label));
      }
      const std::string where = p2.SQLClauses().WhereString();
      if (!rtl::Trim(where).empty()) lines.Add("WHERE " + where);
    }
    // The clause texts come without their keywords, so those are put back here, in the order SQL
    // demands.
    const std::string groupBy = p2.SQLClauses().GroupByString();
    if (!rtl::Trim(groupBy).empty()) lines.Add("GROUP BY " + groupBy);
    const std::string orderBy = p2.SQLClauses().OrderByString();
    if (!rtl::Trim(orderBy).empty()) lines.Add("ORDER BY " + orderBy);
    r = lines.Text();
  }
  return rtl::Trim(FixSQLtext(r));
}

// Removes the main table's alias and qualifies with its name instead: "C.NOMBRE ... FROM CLIENTES
// C" becomes "CLIENTES.NOMBRE ... FROM CLIENTES". The old alias is read before the tokens are
// renamed, because the qualifiers in the text still carry it afterwards.
std::string TZSQLParser::TableAliasReplace(const std::string& SQL) {
  TZSQLParser p(nullptr);
  p.SetText(SQL);
  p.SetCompleteFieldNames(true);
  p.LastToken();
  const std::string alias = p.MainTableAlias();
  const std::string name = p.MainTableName();
  p.SetMainTable(name);
  p.SetMainTableAlias("");
  std::string r = p.SQLParsed();
  const std::string m = p.MainTable();
  r = rtl::StringReplace(r, m + " " + m, m, rtl::rfReplaceAll | rtl::rfIgnoreCase);
  if (!rtl::Trim(alias).empty()) {
    // The alias as a qualifier: a name token equal to it right before a period.
    TvqBasicSQLParser scanner;
    scanner.SetRawText(r);
    scanner.Reset();
    struct Piece {
      TvqSQLToken kind;
      std::string text;
    };
    std::vector<Piece> pieces;
    while (scanner.TokenType() != stEnd) {
      TvqSQLTokenObj token;
      token.AssignTokenInfo(scanner);
      pieces.push_back({scanner.TokenType(), token.TokenAsString()});
      scanner.NextToken();
    }
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
      // Working on tokens rather than on text keeps an alias C from also hitting the end of ABC in
      // "ABC.X", and a C without a period after it stays as it is.
      const bool qualifier = pieces[i].kind == stSymbol && rtl::SameText(pieces[i].text, alias) &&
                             i + 1 < pieces.size() && pieces[i + 1].text == ".";
      out += qualifier ? name : pieces[i].text;
    }
    r = out;
  }
  return LimpiarSaltosDeLineaContinuos(r);
}

// ---------------------------------------------------------------------------------------------
// Clause texts

std::string TZSQLParserClauses::WhereString() const {
  TvqSelectSQLStatement* stm = FOwner->SelectStatement();
  return stm && stm->WhereClause() ? stm->WhereClause()->AsString() : std::string();
}

std::string TZSQLParserClauses::GroupByString() const {
  TvqSelectSQLStatement* stm = FOwner->SelectStatement();
  return stm && stm->GroupByClause() ? stm->GroupByClause()->AsString() : std::string();
}

std::string TZSQLParserClauses::OrderByString() const {
  TvqSelectSQLStatement* stm = FOwner->SelectStatement();
  return stm && stm->OrderByClause() ? stm->OrderByClause()->AsString() : std::string();
}

std::string TZSQLParserClauses::SelectFromString() const {
  const std::string s = FOwner->StatementText();
  // With a join, everything before its first word is the answer. In "SELECT A FROM T LEFT JOIN U"
  // LEFT is at 17, so the first 16 characters are taken and trimmed. Not found gives -2, and the
  // search goes on below.
  int32_t p = TZSQLParser::PosToken(s, kJoinWords, 0, false) - 1;
  if (p >= 1) return rtl::Trim(rtl::Copy(s, 1, p));
  const std::string where = WhereString();
  // The search for WHERE runs backwards from just before the condition, because a sub-select
  // inside the condition has a WHERE of its own that a search from the end would meet first. In
  // "SELECT A FROM T WHERE B=1" the condition starts at 23, WHERE is found at 17 and p becomes 16.
  p = rtl::Trim(where).empty() ? rtl::Length(s) : rtl::Pos(where, s) - 1;
  const int32_t w = TZSQLParser::PosToken(s, {"WHERE"}, p, true);
  if (w > 0) p = w - 1;
  const int32_t o = TZSQLParser::PosToken(s, {"ORDER"}, p, true);
  if (o > 0) p = o - 1;
  return p < 1 ? std::string() : rtl::Trim(rtl::Copy(s, 1, p));
}

std::string TZSQLParserClauses::FromString() const {
  const std::string sfs = SelectFromString();
  const int32_t f = TZSQLParser::PosToken(sfs, {"FROM"}, 0, true);
  return f > 0 ? rtl::Trim(rtl::Copy(sfs, f, INT32_MAX)) : std::string();
}

std::string TZSQLParserClauses::SelectFieldsString() const {
  const std::string sfs = SelectFromString();
  // Adding 6 steps over the letters of SELECT. For "SELECT A FROM T" a is 7 and f is 10, so two
  // characters are copied and trimmed to A. Without a FROM the length is negative and the result
  // is empty.
  const int32_t a = TZSQLParser::PosToken(sfs, {"SELECT"}, 0, false) + 6;
  const int32_t f = TZSQLParser::PosToken(sfs, {"FROM"}, 0, true);
  if (a >= 1 && f - a - 1 >= 1) return rtl::Trim(rtl::Copy(sfs, a, f - a - 1));
  return {};
}

std::string TZSQLParserClauses::JoinString() const {
  const std::string s = FOwner->StatementText();
  const int32_t j = TZSQLParser::PosToken(s, kJoinWords, 0, false);
  if (j <= 0) return {};
  // The joins end at the last WHERE or, if there is none, at the last ORDER. In "SELECT A FROM T
  // JOIN U ON X=Y WHERE B=1" j is 17 and e is 31, so 14 characters are copied.
  int32_t e = TZSQLParser::PosToken(s, {"WHERE"}, 0, true);
  if (e < 0) e = TZSQLParser::PosToken(s, {"ORDER"}, 0, true);
  return e > 0 ? rtl::Trim(rtl::Copy(s, j, e - j)) : rtl::Trim(rtl::Copy(s, j, INT32_MAX));
}

// Worked out anew at each call and kept in FWherePosition, which is -1 when there is no condition.
// The position refers to StatementText, not to the text the parser was given.
int32_t TZSQLParserClauses::WherePosition() {
  FWherePosition = -1;
  const std::string where = WhereString();
  if (!rtl::Trim(where).empty()) {
    const std::string s = FOwner->StatementText();
    FWherePosition = TZSQLParser::PosToken(s, {"WHERE"}, rtl::Pos(where, s) - 1, true);
  }
  return FWherePosition;
}
