/*
 * Holds the error texts of the SQL parser as plain C strings. Some are complete and can be thrown
 * as they stand, while others carry %s or %d slots and are filled first, as the part list does
 * when it passes its class name to rtl::Format with SPartParseFinished. The number, kind and order
 * of slots in a text are therefore a contract with the code that throws it. Being inline, the
 * constants can be included by many sources without duplicate definitions.
 */
#pragma once
// The parser's message table. The texts are the parser's own and are kept as they stand,
// spelling included: callers and logs match on them.

namespace vqconsts {

// Statement state machines.
inline constexpr const char* SUnexpectedStatementState =
    "%s: Unexpected statement state \"%s\". Don't know how to modify it";
// Tokenizer.
inline constexpr const char* SUnknownSpecialChar =
    "Char \"%s\" is treated as speacial char but it's type is unknown";
// Property setters of parts.
inline constexpr const char* SWrongTokenCount =
    "Wrong token count in argument for %s: expected %d actual %d";
// Select field setters.
inline constexpr const char* SCantChangeFieldAttributes =
    "Can not change field attributes in expression";
// Table reference setters.
inline constexpr const char* STableAliasNotAllowed = "Using table alias is not allowed";
// Statement parts.
inline constexpr const char* SPartOwnerNotSet =
    "Statement part cannot be editied if owning statement not set";
// Has no slot, so it is thrown without formatting. The part list raises it when constructed with a
// null owner.
inline constexpr const char* SPartWithoutOwner =
    "Can't create statement part without owner statement";
// Visitor protocol.
inline constexpr const char* SIncorrectVisitorClass = "Incorrect parser visitor class %s";
// Parts and part lists.
inline constexpr const char* SPartParseFinished =
    "Cant \"ExecuteTokeAdded\": stament part parse finished, part parser class: \"%s\"";
// Takes one %s like SPartParseFinished, but reports an invalid part rather than one that already
// ended.
inline constexpr const char* SPartInvalid =
    "Cant \"ExecuteTokeAdded\": stament part inavlid, part parser class: \"%s\"";

// INSERT statement.
inline constexpr const char* SWaitingInsertColumnsOrValues =
    "Waiting for insert column list/insert values but %s found";

// Statement base.
inline constexpr const char* STokenNotInCurrentSQL = "Token added not found from CurrentSQL";
inline constexpr const char* SNoOwnerStatement = "Sub-statement has no owner statement";
inline constexpr const char* SPartNotOnTop = "Statement part is not on top of the part stack";
// The %d is the permitted limit, not the depth reached. Sub-selects, parentheses and function
// calls are named together under that one limit.
inline constexpr const char* STooDeep =
    "Statement nested too deep: more than %d levels of sub-selects, parentheses or function calls";
// Counts SELECT statements, not UNION keywords: with a limit of 3, three SELECTs joined by two
// UNIONs fit and a fourth SELECT is too many.
inline constexpr const char* STooManyUnions =
    "Statement too long: more than %d SELECT statements joined by UNION";

// Expression parsers.
inline constexpr const char* SExpressionScanDone = "Expression scan done, can't continue scanning";
inline constexpr const char* SScannerUnexpectedToken = "Expression scanner can't classify token %s";
inline constexpr const char* SWhereKeyword = "Where clause must start with \"where\" keyword";
inline constexpr const char* SJoinOnKeyword = "JOIN ON predicate must start with \"ON\" keyword";
inline constexpr const char* SHavingKeyword = "HAVING clause must start with \"HAVING\" keyword";
inline constexpr const char* SSubexpressionStart = "Subexpression must start with \"(\"";
inline constexpr const char* SSubselectStart = "Sub-select must start with \"(\"";
inline constexpr const char* SConstantToken = "Expression constant can't be made of token %s";
inline constexpr const char* SOperatorToken = "Expression operator can't be made of token %s";
inline constexpr const char* SFunctionNameToken = "Function name must be a symbol but %s found";
// A bare label, not a message; it has the form that the first slot of SWrongTokenCount expects.
inline constexpr const char* SFunctionNameArg = "Function name";

// Field references and ORDER BY / GROUP BY items.
inline constexpr const char* SFieldRefFirstToken =
    "Field reference parsing: First token must be symbol but %s found";
inline constexpr const char* SFieldRefWaitingSymbol =
    "Field reference parsing: Waiting for symbol but %s found";
inline constexpr const char* SFieldRefWaitingPeriod =
    "Field reference parsing: Waiting for period but %s found";
inline constexpr const char* SFieldRefNameAfterName = "Field reference parsing: name after name";
inline constexpr const char* SFieldRefPeriodAfterPeriod =
    "Field reference parsing: period after period";
// Another label. Put into SWrongTokenCount with 1 and 3 it reads "Wrong token count in argument
// for Field name: expected 1 actual 3".
inline constexpr const char* SFieldNameArg = "Field name";
inline constexpr const char* SSortDescriptorArg = "Sort descriptor";
// The brackets and the bar are literal text showing the syntax; there is nothing to fill in.
inline constexpr const char* SNullsNotFollowed =
    "\"ORDERY BY ... NULLS [FIRST|LAST]\": \"NULLS\" not followed by \"FIRST\" or \"LAST\"";
inline constexpr const char* SOrderByFirst = "\"ORDER BY\": First symbol is not \"ORDER\"";
// Separate from SOrderByFirst so that the error tells a missing second keyword from a wrong first
// one.
inline constexpr const char* SOrderByNoBy = "\"ORDER BY\": \"ORDER\" not followed by \"BY\"";
inline constexpr const char* SGroupByFirst = "\"GROUP BY\": First symbol is not \"GROUP\"";
inline constexpr const char* SGroupByNoBy = "\"GROUP BY\": \"GROUP\" not followed by \"BY\"";

}  // namespace vqconsts
