#pragma once
// The SQL tokenizer: holds one SQL text and hands it out one token at a time. Every character of
// the text belongs to exactly one token (blanks and comments are tokens too). The class methods
// of the normaliser, which brings every text into one layout before it is scanned, are declared
// here too (vqSQLNormaliser.cpp).
//
// Texts are UTF-8; the scanner works on characters (code points).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/stringlist.h"
#include "sqlparser/vqSQLTextScan.h"

// Token kinds; the order is part of the interface (ordinal values 0 to 17).
enum TvqSQLToken : int {
  stSymbol,                 // identifier or keyword
  stQuotedSymbol,           // text between quotes of kind qtSymbol (default: double quotes)
  stString,                 // text between quotes of kind qtString (default: single quotes)
  stDelimitier,             // a run of characters #1..#32
  stParameter,              // a colon and a parameter name (the text holds the name)
  stNumber,                 // a number
  stComment,                // a line or block comment
  stComma,                  // ","
  stPeriod,                 // "."
  stEQ,                     // "="
  stLParen,                 // "("
  stRParen,                 // ")"
  stOther,                  // any other single character
  stPlaceHolder,            // never made by the tokenizer; statements insert it
  stSubStatementEnd,        // never made by the tokenizer; ends a sub-select
  stEnd,                    // end of the text (empty token)
  stFiredacConditionStart,  // a dialect marker such as "{IF ORA}"
  stFiredacConditionEnd,    // the closing marker "{FI}"
};

// The kind's name as written above ("stSymbol", ...).
const char* TokenKindName(TvqSQLToken kind);

enum TvqQuoteType : int { qtUnknown, qtString, qtSymbol };

// One pair of quotes.
class TvqSQLQuoteInfoItem {
 public:
  TvqSQLQuoteInfoItem() = default;
  TvqSQLQuoteInfoItem(char32_t start, char32_t end, TvqQuoteType type)
      : StartDelimitier(start), EndDelimitier(end), QuotedIdentifierType(type) {}

  char32_t StartDelimitier = U'"';
  char32_t EndDelimitier = U'"';
  TvqQuoteType QuotedIdentifierType = qtUnknown;
};

class TvqBasicSQLParser;

// The quote table of a parser; it owns its items.
class TvqSQLQuoteInfoCollection {
 public:
  explicit TvqSQLQuoteInfoCollection(TvqBasicSQLParser* AOwner = nullptr) : owner_(AOwner) {}
  TvqSQLQuoteInfoCollection(const TvqSQLQuoteInfoCollection&) = delete;
  TvqSQLQuoteInfoCollection& operator=(const TvqSQLQuoteInfoCollection&) = delete;

  TvqBasicSQLParser* Owner() const { return owner_; }
  int Count() const {
    Settle();
    return static_cast<int>(items_.size());
  }
  TvqSQLQuoteInfoItem& Add();
  TvqSQLQuoteInfoItem& Insert(int Index);
  void Delete(int Index);
  void Clear() {
    defaults_ = false;
    items_.clear();
  }
  TvqSQLQuoteInfoItem& Items(int Index) const;
  void SetItems(int Index, const TvqSQLQuoteInfoItem& Value);
  // Copies the items of Source (the collection keeps its owner).
  void Assign(const TvqSQLQuoteInfoCollection& Source);
  // The first item, in collection order, whose start quote is c; nullptr when there is none.
  const TvqSQLQuoteInfoItem* FindStart(char32_t c) const;

 private:
  friend class TvqBasicSQLParser;
  // The table holds the default quotes (double quotes for names, then single quotes for strings)
  // without having made their items: they are made when the table is first read or changed.
  void SetDefaults();
  // FindStart's answer, or while the default quotes are not made, the default quote for c (an
  // item of no table, equal to the one the table would make).
  const TvqSQLQuoteInfoItem* FindQuote(char32_t c) const;
  void Settle() const {
    if (defaults_) MakeDefaults();
  }
  void MakeDefaults() const;

  TvqBasicSQLParser* owner_;
  mutable bool defaults_ = false;
  mutable std::vector<std::unique_ptr<TvqSQLQuoteInfoItem>> items_;
};

class TvqBasicSQLParser {
 public:
  using TvqBasicSQLParserEvent = std::function<void(TvqBasicSQLParser& Sender)>;

  // AOwner is informational: whoever creates the parser keeps it (a std::unique_ptr, or as a
  // member of the owner).
  explicit TvqBasicSQLParser(void* AOwner = nullptr);
  virtual ~TvqBasicSQLParser();
  TvqBasicSQLParser(const TvqBasicSQLParser&) = delete;
  TvqBasicSQLParser& operator=(const TvqBasicSQLParser&) = delete;

  void* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string Value) { name_ = std::move(Value); }

  // Scans the next token, makes it current and returns its kind. After stEnd it raises the
  // silent abort (rtl::EAbort). Scanning errors raise rtl::Exception and leave the position.
  TvqSQLToken NextToken();
  // Restarts the scan at the first character of Text; the first token is current afterwards.
  virtual void Reset();

  // The normalised text being scanned (the reference lasts until the text changes). Setting it
  // normalises the value and restarts the scan; a value equal to Text changes nothing, except on
  // a parser that has not scanned yet.
  const std::string& Text() const { return *text_; }
  void SetText(const std::string& Value);
  // Sets the text exactly as given (no normalising) and restarts the scan; SQLText follows.
  void SetRawText(const std::string& Value);

  // The text as lines. Editing the list directly renormalises Text but does not restart the scan.
  rtl::TStringList& SQLText() { return *sqlText_; }
  // Takes the text of Value (normalised; Value itself is left as it is) and restarts the scan.
  void SetSQLText(const rtl::TStringList& Value);

  TvqSQLQuoteInfoCollection& SymbolQuotes() { return *symbolQuotes_; }
  void SetSymbolQuotes(const TvqSQLQuoteInfoCollection& Value) { symbolQuotes_->Assign(Value); }

  TvqBasicSQLParserEvent OnTokenParsed;

  char32_t EndQuote() const { return endQuote_; }
  char32_t StartQuote() const { return startQuote_; }
  bool TokenQuoted() const { return tokenQuoted_; }
  // The current token's text; for quoted tokens without the quotes and with a doubled end quote
  // read as one; for parameters without the colon.
  const std::string& TokenString() const { return tokenString_; }
  TvqSQLToken TokenType() const { return token_; }
  int32_t TokenCount() const { return tokenCount_; }

  // The normaliser (class methods: no instance, no state).
  static bool regexMatch(std::string_view Value, std::string_view Pattern);
  static std::string regexReplace(std::string_view Value, std::string_view Pattern,
                                  std::string_view Replacement);
  static std::string regexUpperCase(std::string_view Value, std::string_view Ident);
  static std::string AgregarSaltoLineaEnToken(std::string_view Value, std::string_view TokenString);
  static std::string LimpiarSaltosDeLineaContinuos(std::string_view Value);
  static std::string LimpiarSaltoDeLineaInicioFinal(std::string_view Value);
  static std::string IdentificadoresEnMayusculas(std::string_view Value);
  static std::string FixSQLtext(std::string_view Value);
  // Two stages of FixSQLtext: a line break before every run of three or more blanks, and the
  // spacing of commas, equal signs, "<>", braces, parentheses and qualified names.
  static std::string BreakBeforeLongBlanks(std::string_view Value);
  static std::string FixSpacing(std::string_view Value);

 protected:
  // Called after every token: counts it and fires OnTokenParsed.
  virtual void DoTokenParsed();

  // Scan state, as byte offsets into the buffer being scanned (always at a character's start).
  size_t CurrentPos = 0;
  size_t SourcePtr = 0;
  size_t TokenStart = 0;
  static constexpr size_t kNoPos = static_cast<size_t>(-1);
  size_t TokenEnd = kNoPos;

  // The scanners: each starts at CurrentPos and leaves it after the token.
  // The character at pos; #0 at the end.
  char32_t At(size_t pos) const {
    if (pos >= chars_.size()) return U'\0';
    const unsigned char c = static_cast<unsigned char>(chars_[pos]);
    if (c < 0x80) return c;
    size_t len = 0;
    return vqtext::DecodeUtf8(chars_, pos, len);
  }
  // Where the character after the one at pos starts.
  size_t After(size_t pos) const {
    if (pos >= chars_.size()) return pos;
    if (static_cast<unsigned char>(chars_[pos]) < 0x80) return pos + 1;
    size_t len = 0;
    vqtext::DecodeUtf8(chars_, pos, len);
    return pos + len;
  }
  std::string PeekAlphanumerics(int N) const;
  TvqSQLToken ScanBlanks();
  TvqSQLToken ScanSymbol();
  TvqSQLToken ScanNumber();
  TvqSQLToken ScanLineComment();
  TvqSQLToken ScanBlockComment();
  TvqSQLToken ScanOther();
  TvqSQLToken ScanParameter();
  TvqSQLToken ScanSpecialChar();
  TvqSQLToken ScanQuoted();
  TvqSQLToken ScanFiredacCondition(const std::string& pair);

 private:
  // Scans the next token (kind, bounds and quotes) without making its text or counting it.
  TvqSQLToken ScanNext();
  // Scans to the end, adding the bounds of every quoted token that is not empty to ranges (its
  // inside, without the quotes), and stops once past lastQuote, where the text's last quote
  // character stands. Scanning errors raise as ScanNext does.
  void ScanQuotedBounds(std::vector<std::pair<size_t, size_t>>& ranges, size_t lastQuote);
  // What the parser sets on its list's OnChange: SQLTextChanged.
  struct SQLTextHandler {
    TvqBasicSQLParser* parser;
    void operator()(rtl::TStringList&) const { parser->SQLTextChanged(); }
  };
  // Whether the list's OnChange is still this parser's own handler.
  bool HandlesSQLText() const;
  void SQLTextChanged();
  // Text from the list's lines; `mayKeep`: a text the lines give back may be kept when proved
  // (false: it is known that the proof fails).
  void TextFromLines(bool mayKeep);
  // Text's string, to be written (not the one a scan reads).
  std::string& WritableText();
  // The insides of the literals and quoted names of Value (without their quotes, the empty ones
  // left out), as the tokenizer reads them with the default quotes; an unclosed quote ends the
  // search. The list is the thread's and lasts until the next call.
  static const std::vector<std::pair<size_t, size_t>>& LiteralRanges(std::string_view Value);
  // FixSQLtext of Value into Result, whose memory it reuses; Result may not hold Value.
  static void FixSQLtextInto(std::string_view Value, std::string& Result);
  // Whether FixSQLtext of T followed by CR LF is T, proved from what T holds (false when that
  // does not settle it: the text may still be).
  static bool NormalisedAsLines(std::string_view T);

  void* owner_;
  std::string name_;
  std::unique_ptr<rtl::TStringList> sqlText_;
  std::unique_ptr<TvqSQLQuoteInfoCollection> symbolQuotes_;
  // Text. A scan shares the string (scanText_); while it does, a new Text goes to a new string.
  std::shared_ptr<std::string> text_ = std::make_shared<std::string>();
  std::shared_ptr<const std::string> scanText_;  // the string of the current scan (Text at Reset)
  std::string_view chars_;                       // the text being scanned
  bool scanned_ = false;                         // Reset has run at least once
  char32_t startQuote_ = U' ';
  char32_t endQuote_ = U' ';
  bool tokenQuoted_ = false;
  bool undouble_ = false;  // the current quoted token holds a doubled end quote
  std::string tokenString_;
  TvqSQLToken token_ = stSymbol;
  int32_t tokenCount_ = 0;
};
