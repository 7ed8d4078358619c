/*
 * Compiles the text of a formula into the token bytes of a BIFF8 record, and renames a sheet
 * inside formula text. DoCompile runs the stages in order: Cut splits the text into tokens, Order
 * puts them in postfix order into FOutput, WriteToken gives each its bytes, and the bytes are then
 * joined. Order hands words, numbers and references to Classify through OnToken as it meets them,
 * because a "(" that follows decides how a word is looked up. The token lists outlive a call, so
 * Parse clears them first, and each compile sets the relative mode and base cell anew.
 * RenameSheetInFormula stands apart: it scans the text directly and makes no tokens.
 */
#include "xls/XLSFormulaParser.h"

#include "xls/XLSBodyBytes.h"
#include "xls/XLSError.h"
#include "xls/XLSFunctions.h"
#include "xls/XLSStrings.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace xls {

namespace {

// Any fault of the text; the compiler turns it into EXLSError 8.
struct TFormulaFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raises a fault whose message stays internal: DoCompile's catch drops it and reports the formula
// text instead.
[[noreturn]] void Fault(const char* what)
{
    throw TFormulaFault(what);
}

std::string_view Trim(std::string_view text)
{
    // The cast matters where char is signed: the bytes of a UTF-8 character above 0x7F would be
    // negative, compare below the blank and be trimmed away.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "12", "1.5", "2." followed by E: the "+" or "-" that comes next is the
// exponent's sign, not an operator.
bool IsMantissaWithExponentMark(std::string_view text)
{
    text = Trim(text);
    if (text.size() < 2 || (text.back() != 'E' && text.back() != 'e'))
        return false;
    text.remove_suffix(1);
    // Before the mark only digits and at most one point may stand: "1.5E" passes, while "A1E",
    // "1.2.3E" and ".E" do not, so a sign after those is cut as an operator.
    bool digit = false, point = false;
    for (char c : text) {
        if (IsDigit(c))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// Letters then digits, each part optionally after "$", with at most three
// letters: the shape of a cell reference, on the sheet or not.
bool LooksLikeCell(std::string_view text)
{
    if (text.starts_with('$'))
        text.remove_prefix(1);
    std::size_t letters = 0;
    while (letters < text.size() && IsAsciiLetter(text[letters]))
        ++letters;
    if (letters == 0 || letters > 3)
        return false;
    text.remove_prefix(letters);
    if (text.starts_with('$'))
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // The digits are not held to a row limit, nor the letters to a column limit: ZZZ99999 passes,
    // which lets a caller tell an address off the sheet from a name.
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// A cell or area text, after any sheet part, whose address lies off the sheet.
bool LooksLikeReference(std::string_view text)
{
    // A doubled quote inside a quoted sheet name flips this twice and so changes nothing; in
    // 'a!b'!C5 only the second "!" ends the sheet part.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'')
            quoted = !quoted;
        else if (text[i] == '!' && !quoted) {
            text.remove_prefix(i + 1);
            break;
        }
    }
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return LooksLikeCell(text);
    return LooksLikeCell(text.substr(0, colon)) && LooksLikeCell(text.substr(colon + 1));
}

bool IsOperatorChar(char c)
{
    // strchr also finds the terminating zero of its list, so a zero character in the text has to
    // be ruled out separately.
    return std::strchr("()+-*/<>=&", c) != nullptr && c != '\0';
}

} // namespace

// ---------------------------------------------------------------------------
// TRPNParser

void TRPNParser::Clear()
{
    FTokens.clear();
    FOutput.clear();
    FNext = 0;
}

void TRPNParser::Cut(std::string_view text, char separator)
{
    std::string buffer;
    auto flush = [&] {
        // The view points into the buffer, so the token must take its copy before the buffer is
        // cleared. Only the ends are trimmed: blanks inside an operand stay, and a buffer of
        // blanks alone gives no token.
        const std::string_view trimmed = Trim(buffer);
        if (!trimmed.empty()) {
            TFormulaToken token;
            token.Kind = TFormulaToken::Operand;
            token.Text = trimmed;
            FTokens.push_back(std::move(token));
        }
        buffer.clear();
    };
    auto pushOperator = [&](std::string_view op) {
        TFormulaToken token;
        token.Kind = TFormulaToken::Operator;
        token.Text = op;
        FTokens.push_back(std::move(token));
    };

    std::size_t i = 0;
    while (i < text.size()) {
        // No formula that fits its record has this many tokens (each of them,
        // but a separator or the parentheses of a call, writes a byte at least).
        if (FTokens.size() > 4 * MaxFormulaTokens)
            Fault("formula too long");
        const char c = text[i];
        if (c == '"') {
            // A string constant; "" inside stands for one quote.
            flush();
            TFormulaToken token;
            token.Kind = TFormulaToken::Operand;
            token.OperandType = TFormulaToken::String;
            // For "a""b" the loop takes a, meets two quotes and stores one, takes b, and stops at
            // the last quote with the value a"b. A single quote followed by anything else, or by
            // the end of the text, closes the constant.
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= text.size())
                    Fault("unterminated string");
                if (text[j] == '"') {
                    if (j + 1 < text.size() && text[j + 1] == '"') {
                        token.StringValue.push_back('"');
                        ++j;
                        continue;
                    }
                    break;
                }
                token.StringValue.push_back(text[j]);
            }
            // Text keeps the constant as written, outer and doubled quotes included; StringValue
            // holds the characters it stands for.
            token.Text = text.substr(i, j + 1 - i);
            FTokens.push_back(std::move(token));
            i = j + 1;
        } else if (c == '\'' || c == '[') {
            // A quoted sheet part or a book name: taken whole into the buffer.
            const char close = c == '\'' ? '\'' : ']';
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= text.size())
                    Fault("unterminated quote");
                if (text[j] == close) {
                    // Only an apostrophe can be escaped by doubling; a book name ends at the first
                    // "]".
                    if (close == '\'' && j + 1 < text.size() && text[j + 1] == '\'') {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            // The quotes or brackets stay in the buffer, and what follows joins them: 'a+b'!A1
            // becomes one operand, its "+" never seen as an operator.
            buffer.append(text.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '#' && Trim(buffer).empty()) {
            // An error constant is looked for only where an operand begins. After other text, as
            // in Sheet1!#REF!, the "#" is an ordinary character of that operand.
            bool found = false;
            for (const auto& error : XLSErrorConstants) {
                // The comparison ignores case, and near the end of the text the candidate is
                // merely shorter and cannot match. The token takes the table's own spelling.
                const std::string_view candidate = text.substr(i, error.Text.size());
                if (UpperCase8(candidate) == error.Text) {
                    flush();
                    TFormulaToken token;
                    token.Kind = TFormulaToken::Operand;
                    token.OperandType = TFormulaToken::ErrorConstant;
                    token.Text = error.Text;
                    token.ByteValue = error.Code;
                    FTokens.push_back(std::move(token));
                    i += error.Text.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                Fault("unknown error constant");
        } else if (c == separator) {
            flush();
            TFormulaToken token;
            token.Kind = TFormulaToken::Separator;
            token.Text = std::string(1, separator);
            FTokens.push_back(std::move(token));
            ++i;
        } else if ((c == '+' || c == '-') && IsMantissaWithExponentMark(buffer)) {
            // In 1.5E+3 the buffer holds "1.5E" here, so the sign joins it and the number remains
            // one operand.
            buffer.push_back(c);
            ++i;
        } else if (IsOperatorChar(c)) {
            flush();
            // The two-character operators are tried first, since "<=" would otherwise be cut into
            // "<" and "=".
            const std::string_view two = text.substr(i, 2);
            if (two == "<=" || two == ">=" || two == "<>") {
                pushOperator(two);
                i += 2;
            } else {
                pushOperator(text.substr(i, 1));
                ++i;
            }
        } else if (c == ':' && Trim(buffer).empty()) {
            // A colon inside a word, as in A1:B2, stays in the buffer, and the whole area is one
            // operand. It becomes a range operator only with nothing before it in the buffer, as
            // after the ")" of (A1):B2.
            pushOperator(":");
            ++i;
        } else {
            buffer.push_back(c);
            ++i;
        }
    }
    // The last operand has no delimiter after it to flush it.
    flush();
}

const TFormulaToken* TRPNParser::Peek() const
{
    return FNext < FTokens.size() ? &FTokens[FNext] : nullptr;
}

bool TRPNParser::PeekIs(std::uint8_t kind, std::string_view text) const
{
    // An empty text matches a token of the kind whatever its text.
    const TFormulaToken* token = Peek();
    return token && token->Kind == kind && (text.empty() || token->Text == text);
}

void TRPNParser::Emit(TFormulaToken token, std::size_t start)
{
    // The span counts the tokens of the subexpression that ends with this one, itself included. An
    // operand has span 1; for A1+B2 the "+" starts at 0 with two tokens already out, so its span
    // is 3.
    token.Span = static_cast<std::int32_t>(FOutput.size() - start + 1);
    FOutput.push_back(std::move(token));
}

void TRPNParser::Parse(std::string_view text, char separator)
{
    Clear();
    Cut(text, separator);
    // Empty or blank text is no fault: the output stays empty, and a formula of "=" alone compiles
    // to an empty string.
    if (FTokens.empty())
        return;
    Order();
}

// Operator precedence with explicit stacks: a formula of any depth costs no
// stack of the program's own (a parser that recursed once a parenthesis or
// sign died at a few thousand of them). Binary operators associate to the
// left; a sign binds above them and a range ":" above a sign.
void TRPNParser::Order()
{
    // This has to stay above each rank that OperatorPrecedence gives and below RangeRank, or signs
    // and ranges would group differently.
    constexpr int SignRank = 50;
    constexpr int RangeRank = 60;
    // An operator, a "(" or a call waiting for its operands. Parentheses and
    // calls rank below every operator, so that no operator is taken past them.
    struct TPending {
        enum TKind { Operator, Paren, Call } Kind;
        int Rank;
        std::size_t Start; // where its subexpression begins in the output
        TFormulaToken Token;
        // Arguments ended so far, the missing ones included.
        int Arguments = 0;
    };
    std::vector<TPending> pending;
    // The output position where each finished operand begins.
    std::vector<std::size_t> starts;

    auto reduce = [&] {
        // Takes the newest operator as complete. Its last operand's entry in starts is dropped
        // here; the left operand's entry was dropped when a binary operator was queued. One entry
        // for the result replaces them, so starts always matches the finished operands.
        TPending op = std::move(pending.back());
        pending.pop_back();
        starts.pop_back();
        if (op.Rank == RangeRank) {
            // Both operands of a range must yield references, not values, so each token from its
            // start onward changes to the reference class, parentheses included. DoCompile later
            // finds these tokens as a run.
            op.Token.RefClass = true;
            for (std::size_t i = op.Start; i < FOutput.size(); ++i)
                FOutput[i].RefClass = true;
        }
        Emit(std::move(op.Token), op.Start);
        starts.push_back(op.Start);
    };
    auto reduceFrom = [&](int rank) {
        // The test is >=, so an equal operator already waiting goes out first: 1-2-3 comes out as
        // 1 2 - 3 -, which is (1-2)-3. A "(" or a call, at rank -1, stops the loop for any rank
        // passed here.
        while (!pending.empty() && pending.back().Rank >= rank)
            reduce();
    };
    auto checkRoom = [&] {
        // Every token ordered or waiting becomes one byte at least.
        if (pending.size() + FOutput.size() > MaxFormulaTokens)
            Fault("formula too long");
    };
    auto closeCall = [&] {
        TPending call = std::move(pending.back());
        pending.pop_back();
        TFormulaToken& token = call.Token;
        // The external function's name was emitted ahead of the arguments and counts as one of
        // them: a call with two written arguments stores 3. For a function of the table,
        // Separators holds the argument count itself.
        if (token.FunctionRow == UdfFunctionRow) {
            token.Separators = call.Arguments + 1;
            token.HasArguments = true;
        } else {
            token.Separators = call.Arguments;
            token.HasArguments = call.Arguments > 0;
        }
        Emit(std::move(token), call.Start);
        starts.push_back(call.Start);
    };
    // An argument has ended at a separator or ")".
    auto countArgument = [&](TPending& call) {
        if (++call.Arguments > 127)
            Fault("too many arguments");
    };

    bool operand = true; // an operand is expected
    bool rangeOperand = false; // ...right after ":", where no sign may stand
    bool argumentStart = false; // ...right after a call's "(" or a separator in it
    while (FNext < FTokens.size()) {
        checkRoom();
        const TFormulaToken& next = FTokens[FNext];
        const bool isOperator = next.Kind == TFormulaToken::Operator;
        if (operand) {
            if (argumentStart
                && (next.Kind == TFormulaToken::Separator || (isOperator && next.Text == ")"))) {
                // An argument left out still needs a token, because the call takes a fixed number
                // of operands. F(1,) gets one for its second argument and F(,) gets two. No entry
                // goes into starts, since the argument is counted at once and nothing will use its
                // start.
                TFormulaToken missing;
                missing.Kind = TFormulaToken::Operand;
                missing.OperandType = TFormulaToken::MissingArgument;
                missing.Text = "<MISARG>";
                Emit(std::move(missing), FOutput.size());
                countArgument(pending.back());
                ++FNext;
                // After a separator the flags stay set, as the next argument may be missing too;
                // after ")" the call itself is the finished operand.
                if (next.Kind != TFormulaToken::Separator) {
                    closeCall();
                    operand = false;
                    argumentStart = false;
                }
                continue;
            }
            argumentStart = false;
            if (isOperator && next.Text == "(") {
                pending.push_back({ TPending::Paren, -1, FOutput.size(), {} });
                ++FNext;
                // Within parentheses a sign may stand again, even when they follow ":".
                rangeOperand = false;
                continue;
            }
            if (isOperator && (next.Text == "+" || next.Text == "-") && !rangeOperand) {
                // A sign is queued without reducing anything, because its operand is still to
                // come. In --1 both signs wait with start 0 and go out after the 1, the inner one
                // first.
                TPending sign { TPending::Operator, SignRank, FOutput.size(), next };
                sign.Token.Unary = true;
                pending.push_back(std::move(sign));
                ++FNext;
                continue;
            }
            if (next.Kind != TFormulaToken::Operand)
                Fault("operand expected");
            rangeOperand = false;
            // A copy, since OnToken changes the token while the list from Cut stays as it was.
            TFormulaToken token = next;
            ++FNext;
            const bool call
                = token.OperandType == TFormulaToken::None && PeekIs(TFormulaToken::Operator, "(");
            if (OnToken && token.OperandType != TFormulaToken::String
                && token.OperandType != TFormulaToken::ErrorConstant)
                OnToken(token, call);
            const std::size_t start = FOutput.size();
            if (!call) {
                starts.push_back(start);
                Emit(std::move(token), start);
                operand = false;
                continue;
            }
            ++FNext; // the "(" of the call
            if (token.Kind == TFormulaToken::Function) {
                // The call waits until its ")" because postfix order puts a function after its
                // arguments. Its start is where the first argument will begin.
                pending.push_back({ TPending::Call, -1, start, std::move(token) });
            } else {
                // A function outside the table: the external-function call
                // with the function's name as its first argument.
                if (token.OperandType != TFormulaToken::ExternalName)
                    Fault("not a function");
                // The name goes out before any argument, and the call below takes the same start,
                // so the span of the call covers the name as well.
                Emit(std::move(token), start);
                TFormulaToken udf;
                udf.Kind = TFormulaToken::Function;
                udf.Text = XLSFunctions[UdfFunctionRow].Name;
                udf.FunctionRow = UdfFunctionRow;
                pending.push_back({ TPending::Call, -1, start, std::move(udf) });
            }
            // F() is closed here with no arguments. Left to the loop, its ")" would count as one
            // missing argument.
            if (PeekIs(TFormulaToken::Operator, ")")) {
                ++FNext;
                closeCall();
                operand = false;
            } else {
                argumentStart = true;
            }
            continue;
        }

        // An operand has ended: an operator, a separator or ")" follows.
        if (next.Kind == TFormulaToken::Separator || (isOperator && next.Text == ")")) {
            // Finishes the operators inside the innermost parenthesis or call before it is closed
            // or its argument counted.
            reduceFrom(0);
            if (pending.empty())
                Fault(isOperator ? "unbalanced parenthesis" : "unexpected separator");
            TPending& open = pending.back();
            if (open.Kind == TPending::Paren) {
                // A separator may stand only among the arguments of a call; directly inside plain
                // parentheses it is refused.
                if (!isOperator)
                    Fault("unbalanced parenthesis");
                TPending paren = std::move(open);
                pending.pop_back();
                starts.pop_back();
                // The ")" goes out as a token of its own after its contents, so that the formula
                // can be shown with the parentheses it was typed with. The "(" is never emitted.
                Emit(next, paren.Start);
                starts.push_back(paren.Start);
                ++FNext;
                continue;
            }
            countArgument(open);
            // The argument now belongs to the call, which pushes a single start for its result
            // when it closes.
            starts.pop_back();
            ++FNext;
            if (isOperator) {
                closeCall();
            } else {
                operand = true;
                argumentStart = true;
            }
            continue;
        }
        if (isOperator && next.Text == ":") {
            // Only an earlier range is finished first; a waiting sign keeps waiting. In -(A1):B2
            // the sign therefore applies to the whole range.
            reduceFrom(RangeRank);
            // The operator begins where its left operand begins and takes over that entry of
            // starts.
            pending.push_back({ TPending::Operator, RangeRank, starts.back(), next });
            starts.pop_back();
            ++FNext;
            operand = true;
            rangeOperand = true;
            continue;
        }
        // Two operands side by side, such as two string constants, end up here with precedence 0
        // and are refused.
        const int precedence = isOperator ? OperatorPrecedence(next.Text) : 0;
        if (precedence == 0)
            Fault("unexpected token");
        reduceFrom(precedence);
        pending.push_back({ TPending::Operator, precedence, starts.back(), next });
        starts.pop_back();
        ++FNext;
        operand = true;
    }
    // Catches text that stops too early, such as "1+" or "SUM(1,".
    if (operand)
        Fault("operand expected");
    reduceFrom(0);
    // With all operators finished, whatever still waits is a parenthesis or call that was never
    // closed.
    if (!pending.empty())
        Fault("unbalanced parenthesis");
    // The loop checks before each token, so what the last one added is checked here.
    checkRoom();
}

// ---------------------------------------------------------------------------
// TXLSFormulaParser

TXLSFormulaParser::TXLSFormulaParser(TXLSLinkTable& linkTable, char separator)
    : FSeparator(separator)
    , FLinkTable(&linkTable)
{
    // The callback holds this object's address: the parser must not call it after the object has
    // been moved or destroyed.
    FParser.OnToken = [this](TFormulaToken& token, bool callFollows) { Classify(token, callFollows); };
}

std::string TXLSFormulaParser::Compile(std::string_view text)
{
    // Resets what an earlier CompileRelative may have set, or its offsets would leak into this
    // formula.
    FRelative = false;
    FBaseRow = 0;
    FBaseColumn = 0;
    return DoCompile(text);
}

std::string TXLSFormulaParser::CompileRelative(std::string_view text, int baseRow, int baseColumn)
{
    // In this mode the rows and columns of cells and areas without "$" are written as offsets from
    // the base cell.
    FRelative = true;
    FBaseRow = static_cast<std::uint16_t>(baseRow);
    FBaseColumn = static_cast<std::uint8_t>(baseColumn);
    return DoCompile(text);
}

std::string TXLSFormulaParser::DoCompile(std::string_view text)
{
    // Blanks are trimmed before the "=" is looked for, so " =A1" is accepted. Only one "=" is
    // dropped; a second is an operator without a left operand and faults.
    std::string_view body = Trim(text);
    if (body.starts_with('='))
        body.remove_prefix(1);
    try {
        FParser.Parse(body, FSeparator);
        const int count = FParser.Count();
        for (int i = 0; i < count; ++i)
            WriteToken(FParser.Items(i));
        // A run of reference-class tokens followed by a value-class token gets the
        // memory-area prefix with the run's length.
        std::string result;
        // In (A1):B2+1 the first four tokens are of the reference class: 5 bytes for A1, 1 for the
        // parenthesis, 5 for B2 and 1 for the range. The 1 that follows is not, so the run gets
        // 0x29 and the length 12 ahead of it. A run that reaches the end of the formula gets no
        // prefix.
        int i = 0;
        while (i < count) {
            if (!FParser.Items(i).RefClass) {
                result += FParser.Items(i++).Code;
                continue;
            }
            std::string run;
            int j = i;
            while (j < count && FParser.Items(j).RefClass)
                run += FParser.Items(j++).Code;
            if (j < count) {
                PutByte(result, 0x29);
                PutWord(result, static_cast<unsigned>(run.size()));
            }
            result += run;
            i = j;
        }
        // The parser limited the number of tokens, but most take several bytes, so the finished
        // length is checked as well.
        if (result.size() > MaxFormulaTokens)
            Fault("formula too long");
        return result;
    } catch (...) {
        // Whatever was thrown, no half-built token list is left behind, and the caller gets error
        // 8 with the text as it was passed in.
        FParser.Clear();
        throw EXLSError::CreateExtra(8, text);
    }
}

void TXLSFormulaParser::Classify(TFormulaToken& token, bool callFollows)
{
    const std::string& text = token.Text;
    if (callFollows) {
        // The function table comes before any test of shape, since a function name such as LOG10
        // also looks like a cell.
        const int row = FindFunctionByName(text);
        if (row >= 0) {
            token.Kind = TFormulaToken::Function;
            token.FunctionRow = row;
            return;
        }
        // Anything else before "(" calls an add-in or macro function; a cell or a
        // defined name cannot be called.
        TXLSReference ignored;
        if (LooksLikeReference(text) || FLinkTable->ResolveDefinedName(text, ignored, FSheet)
            || !FLinkTable->ResolveExternalName(text, token.Reference))
            Fault("unknown function");
        token.OperandType = TFormulaToken::ExternalName;
        return;
    }
    // Operands are never empty here, because Cut drops blank ones, so the first character exists.
    // Text that starts with a digit but gives no number, as a row range might, goes on to the
    // reference lookups.
    if (IsDigit(text[0]) || text[0] == '.') {
        const auto number = platform::ParseFloat(text);
        if (number) {
            token.OperandType = TFormulaToken::Number;
            token.NumberValue = *number;
            return;
        }
    }
    // Bare TRUE and FALSE, in any case, are constants; followed by "(" they were handled above as
    // calls.
    const std::string upper = UpperCase8(text);
    if (upper == "TRUE" || upper == "FALSE") {
        token.OperandType = TFormulaToken::Boolean;
        token.ByteValue = upper == "TRUE" ? 1 : 0;
        return;
    }
    TXLSReference& ref = token.Reference;
    ref = TXLSReference();
    ref.Text = text;
    // The order decides what an ambiguous word means: a cell or area of the sheet wins over a 3D
    // reference, that over a defined name, and external ones come last. The shape test before the
    // last lookup keeps an address that nothing resolved from being taken for an external name.
    if (FLinkTable->ResolveCell(text, ref))
        token.OperandType = TFormulaToken::CellRef;
    else if (FLinkTable->ResolveArea(text, ref))
        token.OperandType = TFormulaToken::AreaRef;
    else if (FLinkTable->Resolve3D(text, ref))
        token.OperandType = ref.Kind == TXLSReference::Cell3D
            ? TFormulaToken::Cell3D
            : (ref.Kind == TXLSReference::Cell3DRange ? TFormulaToken::Cell3DRange : TFormulaToken::Area3D);
    else if (FLinkTable->ResolveDefinedName(text, ref, FSheet))
        token.OperandType = TFormulaToken::DefinedName;
    else if (FLinkTable->ResolveExternal(text, ref))
        token.OperandType = ref.Kind == TXLSReference::ExternalCell ? TFormulaToken::ExternalCell
                                                                    : TFormulaToken::ExternalArea;
    else if (!LooksLikeReference(text) && FLinkTable->ResolveExternalName(text, ref))
        token.OperandType = TFormulaToken::ExternalName;
    else
        Fault("unresolved reference");
}

void TXLSFormulaParser::WriteCellParts(std::string& out, const TXLSReference& ref, bool second) const
{
    // Written after the rows: a column field whose bit 15 marks a relative row and
    // bit 14 a relative column.
    const std::uint8_t column = second ? ref.Col2 : ref.Col1;
    const bool rowAbs = second ? ref.Row2Abs : ref.Row1Abs;
    const bool colAbs = second ? ref.Col2Abs : ref.Col1Abs;
    // The cast to one byte comes before the flags are set: column 0 from base column 2 gives 0xFE,
    // and with both flags 0xC0FE. An uncut negative difference would fill bits 14 and 15 by
    // itself.
    unsigned field = FRelative && !colAbs ? static_cast<std::uint8_t>(column - FBaseColumn) : column;
    if (!rowAbs)
        field |= 0x8000;
    if (!colAbs)
        field |= 0x4000;
    PutWord(out, field);
}

void TXLSFormulaParser::WriteToken(TFormulaToken& token) const
{
    std::string& out = token.Code;
    out.clear();
    const TXLSReference& ref = token.Reference;
    auto rowOf = [&](bool second) -> unsigned {
        const std::uint16_t row = second ? ref.Row2 : ref.Row1;
        const bool rowAbs = second ? ref.Row2Abs : ref.Row1Abs;
        // The subtraction is done in int, and the cast wraps it to the 16 bits of the field: row 0
        // from base row 5 becomes 0xFFFB.
        return FRelative && !rowAbs ? static_cast<std::uint16_t>(row - FBaseRow) : row;
    };
    const bool anyRelative = FRelative && !(ref.Row1Abs && ref.Col1Abs && ref.Row2Abs && ref.Col2Abs);

    if (token.Kind == TFormulaToken::Function) {
        // Each function is written in the variable-argument form, with a count byte, whether or
        // not its argument count is fixed.
        PutByte(out, token.RefClass ? 0x22 : 0x42);
        PutByte(out, token.HasArguments ? static_cast<unsigned>(token.Separators) : 0u);
        PutWord(out, XLSFunctions[token.FunctionRow].Index);
        return;
    }
    if (token.Kind == TFormulaToken::Operator) {
        if (token.Text == "(" || token.Text == ")")
            PutByte(out, 0x15);
        else if (token.Unary)
            PutByte(out, token.Text == "+" ? 0x12 : 0x13);
        else
            PutByte(out, OperatorCode(token.Text));
        return;
    }
    switch (token.OperandType) {
    case TFormulaToken::Number:
        PutByte(out, 0x1F);
        out.append(8, '\0');
        {
            std::uint64_t bits;
            // The bits of the double go out lowest byte first whatever the byte order of the
            // machine: 1.0, or 0x3FF0000000000000, ends in F0 3F.
            std::memcpy(&bits, &token.NumberValue, 8);
            for (int i = 0; i < 8; ++i)
                out[1 + i] = static_cast<char>(bits >> (8 * i));
        }
        break;
    case TFormulaToken::CellRef: {
        // The offset tokens 0x2C and 0x4C are used as soon as one part of the cell is relative; a
        // cell such as $A$1 keeps the plain token even in a relative compile.
        const bool relative = FRelative && !(ref.Row1Abs && ref.Col1Abs);
        PutByte(out, relative ? (token.RefClass ? 0x2C : 0x4C) : (token.RefClass ? 0x24 : 0x44));
        PutWord(out, rowOf(false));
        WriteCellParts(out, ref, false);
        break;
    }
    case TFormulaToken::AreaRef:
        if (ref.Row1 == ref.Row2 && ref.Col1 == ref.Col2) {
            PutByte(out, FRelative && !(ref.Row1Abs && ref.Col1Abs) ? 0x2C : 0x24);
            PutWord(out, rowOf(false));
            WriteCellParts(out, ref, false);
            break;
        }
        PutByte(out, anyRelative ? 0x2D : 0x25);
        PutWord(out, rowOf(false));
        PutWord(out, rowOf(true));
        WriteCellParts(out, ref, false);
        WriteCellParts(out, ref, true);
        break;
    case TFormulaToken::String: {
        const std::string raw = WideToRawBytes(token.StringValue);
        // The limit is in UTF-16 units, as the length must fit one byte. A character outside the
        // basic plane takes two of them.
        if (raw.size() / 2 > 255)
            throw EXLSError(10);
        PutByte(out, 0x17);
        PutByte(out, static_cast<unsigned>(raw.size() / 2));
        PutByte(out, 1);
        out += raw;
        break;
    }
    case TFormulaToken::Cell3D:
    case TFormulaToken::ExternalCell:
    case TFormulaToken::Cell3DRange: {
        // A cell across several sheets is a reference to many cells, so it is written in the
        // reference class even when nothing asked for it.
        const bool refClass = token.RefClass || token.OperandType == TFormulaToken::Cell3DRange;
        PutByte(out, refClass ? 0x3A : 0x5A);
        PutWord(out, ref.XtiIndex);
        PutWord(out, ref.Row1);
        unsigned field = ref.Col1;
        if (!ref.Row1Abs)
            field |= 0x8000;
        if (!ref.Col1Abs)
            field |= 0x4000;
        PutWord(out, field);
        break;
    }
    case TFormulaToken::Area3D:
    case TFormulaToken::ExternalArea:
        PutByte(out, 0x3B);
        PutWord(out, ref.XtiIndex);
        PutWord(out, ref.Row1);
        PutWord(out, ref.Row2);
        PutWord(out, ref.Col1 | (ref.Row1Abs ? 0 : 0x8000) | (ref.Col1Abs ? 0 : 0x4000));
        PutWord(out, ref.Col2 | (ref.Row2Abs ? 0 : 0x8000) | (ref.Col2Abs ? 0 : 0x4000));
        break;
    case TFormulaToken::Boolean:
        PutByte(out, 0x1D);
        PutByte(out, token.ByteValue);
        break;
    case TFormulaToken::DefinedName:
        PutByte(out, 0x23);
        PutWord(out, ref.NameIndex);
        // Name tokens end in two reserved bytes that are written as zero.
        PutWord(out, 0);
        break;
    case TFormulaToken::ExternalName:
        PutByte(out, 0x39);
        PutWord(out, ref.XtiIndex);
        PutWord(out, ref.NameIndex);
        PutWord(out, 0);
        break;
    case TFormulaToken::MissingArgument:
        PutByte(out, 0x16);
        break;
    case TFormulaToken::ErrorConstant:
        PutByte(out, 0x1C);
        PutByte(out, token.ByteValue);
        break;
    default:
        // Reached by an operand that was never given a type.
        Fault("unclassified token");
    }
}

std::string RenameSheetInFormula(std::string_view text, std::string_view oldName, std::string_view newName,
    const std::vector<std::string>& sheetNames)
{
    // The sheet parts are read as the compiler reads them, against the sheets
    // before the rename, and written so that it reads them back against the
    // sheets after it: 'A:B' stays the sheet "A:B" when "A" is renamed.
    const auto listed = [&](std::string_view name) {
        return std::find(sheetNames.begin(), sheetNames.end(), name) != sheetNames.end();
    };
    TSheetNames before;
    before.Own = [&](std::string_view name) { return name == oldName || listed(name); };
    TSheetNames after;
    after.Own = [&](std::string_view name) { return name == newName || (name != oldName && listed(name)); };
    const auto renamed = [&](std::string_view part) -> std::optional<std::string> {
        // A part that does not hold the name, its quotes doubled or not,
        // cannot name the sheet.
        if (part.find(oldName) == std::string_view::npos && oldName.find('\'') == std::string_view::npos)
            return std::nullopt;
        // Holding the name is not enough: when "Data" is renamed, the part Data2 passes the search
        // above but is read whole here and left alone.
        std::optional<TSheetPart> sheets = ReadSheetPart(part, before);
        if (!sheets || !sheets->Own || (sheets->First != oldName && sheets->Last != oldName))
            return std::nullopt;
        // A span of sheets such as Jan:Mar may hold the old name at either end, or at both.
        for (std::string* name : { &sheets->First, &sheets->Last })
            if (*name == oldName)
                *name = newName;
        return SheetPartText(*sheets, after);
    };

    // Where a word (a run up to an operator, a separator, a blank or a quote)
    // or a quoted part ends.
    const auto isBreak
        = [](char c) { return std::string_view("+-*/^&=<>(),;%\" '!{}").find(c) != std::string_view::npos; };
    // The end of a part in quotes q that starts at i (a doubled quote inside
    // is a quote character).
    const auto quotedEnd = [&](std::size_t i, char q) {
        // Gives the position after the closing quote, or the end of the text when there is none,
        // so an unterminated part is copied through unchanged.
        std::size_t j = i + 1;
        while (j < text.size()) {
            if (text[j] == q) {
                if (j + 1 < text.size() && text[j + 1] == q) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return text.size();
    };
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t j;
        if (c == '"') {
            // String constants are copied as they are: in Jan!A1&"Jan!" only the first Jan can
            // change.
            j = quotedEnd(i, '"');
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == '\'') {
            j = quotedEnd(i, '\'');
            // 'First':'Last'!
            if (j + 1 < text.size() && text[j] == ':' && text[j + 1] == '\'') {
                // The second quoted name joins the part only when "!" follows it; otherwise it is
                // left for the next round of the loop.
                const std::size_t k = quotedEnd(j + 1, '\'');
                if (k < text.size() && text[k] == '!')
                    j = k;
            }
        } else if (!isBreak(c)) {
            // The colon and the brackets are not breaks, so Jan:Mar or a book name with its sheet
            // is one word up to the "!".
            j = i;
            while (j < text.size() && !isBreak(text[j]))
                ++j;
        } else {
            out += c;
            ++i;
            continue;
        }
        const std::string_view word = text.substr(i, j - i);
        i = j;
        // Only a word directly before "!" is a sheet part; a defined name or function spelled like
        // the sheet is copied. The "!" is not consumed here and goes out as a break character in
        // the next round.
        if (j < text.size() && text[j] == '!') {
            if (const std::optional<std::string> part = renamed(word)) {
                out += *part;
                continue;
            }
        }
        out.append(word);
    }
    return out;
}

} // namespace xls
