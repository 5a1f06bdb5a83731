/*
 * Parses a selection formula into a tree of conditions over field references, and evaluates that
 * tree for one record at a time. Formula::parse tokenizes the text, then Parser descends by
 * precedence: or binds loosest, then and, then not, then a single comparison between two values,
 * then fields, literals, trim(...) and parentheses. Each distinct {table.column} goes once into
 * the formula's field list, and a Field node keeps its index there, so evaluate needs only a
 * callback giving the text of field i. Parsing refuses a value wherever a condition must stand,
 * and the reverse. Blank formula text gives no tree and evaluates to true.
 */
#include "platform/report/formula.h"

#include <optional>

#include "platform/bidi_text.h"
#include "platform/blanks.h"

namespace tawlex::report {

struct Formula::Node {
    enum class Kind { Field, Text, Trim, Equal, NotEqual, Like, And, Or, Not };
    Kind kind = Kind::Text;
    int field = -1;  // Field: index into fields()
    QString text;    // Text: the literal's value
    std::shared_ptr<const Node> left, right;

    // Field, Text and Trim nodes yield text; every other kind yields a truth value.
    bool is_condition() const {
        return kind != Kind::Field && kind != Kind::Text && kind != Kind::Trim;
    }
};

namespace {

using Node = Formula::Node;
using NodePtr = std::shared_ptr<const Node>;

struct Token {
    enum class Kind { End, Field, Text, LParen, RParen, Equal, NotEqual, And, Or, Not, Like, Trim };
    Kind kind = Kind::End;
    QString text;
    int pos = 0;  // 1-based position in the formula, for messages
};

QString error_at(int pos, const QString& what) {
    return QStringLiteral("صيغة الاختيار غير صحيحة عند الحرف %1: %2").arg(pos).arg(what);
}

// Spaces between tokens are skipped, and keywords match whatever their case. A word that is not
// one of the five keywords fails, as does a lone '<' or any character with no rule of its own.
Result<QVector<Token>> tokenize(const QString& s) {
    QVector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        // For {t.c} = 'x' starting at 0, close is 4, the field text is t.c and scanning resumes at
        // 5. A second '{' before the '}' is reported as an unclosed field.
        if (c == QLatin1Char('{')) {
            const int close = int(s.indexOf(QLatin1Char('}'), i + 1));
            if (close < 0)
                return Result<QVector<Token>>::fail(
                    error_at(t.pos, QStringLiteral("حقل لم يغلق بالقوس }")));
            t.kind = Token::Kind::Field;
            t.text = s.mid(i + 1, close - i - 1);
            if (t.text.contains(QLatin1Char('{')))
                return Result<QVector<Token>>::fail(
                    error_at(t.pos, QStringLiteral("حقل لم يغلق بالقوس }")));
            i = close + 1;
        } else if (c == QLatin1Char('\'')) {
            // '' inside a literal is one quote
            QString value;
            // So 'it''s' reads as it's. A literal that reaches the end of the text without a
            // single closing quote fails at the position of its opening quote.
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (!closed)
                return Result<QVector<Token>>::fail(
                    error_at(t.pos, QStringLiteral("نص لم يغلق بعلامة '")));
            t.kind = Token::Kind::Text;
            t.text = value;
            i = j;
        } else if (c == QLatin1Char('(')) {
            t.kind = Token::Kind::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Token::Kind::RParen;
            ++i;
        } else if (c == QLatin1Char('=')) {
            t.kind = Token::Kind::Equal;
            ++i;
        } else if (c == QLatin1Char('<') && i + 1 < n && s[i + 1] == QLatin1Char('>')) {
            t.kind = Token::Kind::NotEqual;
            i += 2;
        } else if (c.isLetter()) {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) ++j;
            const QString word = s.mid(i, j - i).toLower();
            if (word == QLatin1String("and"))
                t.kind = Token::Kind::And;
            else if (word == QLatin1String("or"))
                t.kind = Token::Kind::Or;
            else if (word == QLatin1String("not"))
                t.kind = Token::Kind::Not;
            else if (word == QLatin1String("like"))
                t.kind = Token::Kind::Like;
            else if (word == QLatin1String("trim"))
                t.kind = Token::Kind::Trim;
            else
                return Result<QVector<Token>>::fail(
                    error_at(t.pos, QStringLiteral("كلمة غير معروفة «%1»").arg(s.mid(i, j - i))));
            i = j;
        } else {
            return Result<QVector<Token>>::fail(
                error_at(t.pos, QStringLiteral("رمز غير متوقع «%1»").arg(c)));
        }
        out.push_back(t);
    }
    Token end;
    // The End token sits one past the last character, so a formula that stops short is reported
    // just after its end.
    end.pos = n + 1;
    out.push_back(end);
    return out;
}

// Recursive descent with one function per precedence level. It fills the caller's field list as it
// goes and stops at the first error, which takes its position from the token at hand.
class Parser {
public:
    Parser(const QVector<Token>& tokens, QVector<FieldRef>& fields)
        : m_t(tokens), m_fields(fields) {}

    Result<NodePtr> parse() {
        auto root = parse_or();
        if (!root.ok()) return root;
        // Leftover tokens mean a chained comparison or two values side by side. In {a.b} = 'x' =
        // 'y', parsing stops after the first comparison and fails here at the second '='.
        if (peek().kind != Token::Kind::End)
            return fail(peek().pos, QStringLiteral("بقية زائدة بعد نهاية الشرط"));
        // A lone value such as {a.b} parses but is refused here, because evaluate needs a truth
        // value at the root.
        if (!(*root)->is_condition())
            return fail(1, QStringLiteral("الصيغة يجب أن تكون شرطاً مثل {جدول.عمود} = 'نص'"));
        return root;
    }

private:
    const Token& peek() const { return m_t[m_i]; }
    const Token& take() { return m_t[m_i++]; }
    static Result<NodePtr> fail(int pos, const QString& what) {
        return Result<NodePtr>::fail(error_at(pos, what));
    }

    static NodePtr make(Node::Kind kind, NodePtr l, NodePtr r = nullptr) {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // A left-to-right chain of one connective; both sides of each must be conditions.
    template <class Operand>
    Result<NodePtr> parse_chain(Token::Kind connective, Node::Kind kind, const QString& misuse,
                                Operand operand) {
        auto left = operand();
        if (!left.ok()) return left;
        NodePtr node = *left;
        // The tree leans left: x or y or z becomes Or(Or(x, y), z).
        while (peek().kind == connective) {
            const int pos = take().pos;
            auto right = operand();
            if (!right.ok()) return right;
            if (!node->is_condition() || !(*right)->is_condition()) return fail(pos, misuse);
            node = make(kind, node, *right);
        }
        return node;
    }

    Result<NodePtr> parse_or() {
        return parse_chain(Token::Kind::Or, Node::Kind::Or, QStringLiteral("or تربط بين شرطين"),
                           [this] { return parse_and(); });
    }

    Result<NodePtr> parse_and() {
        return parse_chain(Token::Kind::And, Node::Kind::And, QStringLiteral("and تربط بين شرطين"),
                           [this] { return parse_not(); });
    }

    // Parentheses and "not" nest by recursion; a hand-edited file must not be able
    // to run the parser (or the evaluation after it) out of stack.
    static constexpr int kMaxNesting = 100;
    // Counts one level for each not, opening parenthesis and trim. The destructor gives the level
    // back on every return, failures included.
    struct Nesting {
        explicit Nesting(int& depth) : m_depth(depth) { ++m_depth; }
        ~Nesting() { --m_depth; }
        bool too_deep() const { return m_depth > kMaxNesting; }
        int& m_depth;
    };
    static Result<NodePtr> too_deep(int pos) {
        return fail(pos, QStringLiteral("أقواس أو not متداخلة أكثر من %1 مستوى").arg(kMaxNesting));
    }

    Result<NodePtr> parse_not() {
        if (peek().kind == Token::Kind::Not) {
            const int pos = take().pos;
            const Nesting nesting(m_depth);
            if (nesting.too_deep()) return too_deep(pos);
            // not takes only the next not or comparison, so it binds tighter than and: with
            // comparisons x and y, not x and y is And(Not(x), y).
            auto inner = parse_not();
            if (!inner.ok()) return inner;
            if (!(*inner)->is_condition()) return fail(pos, QStringLiteral("not تسبق شرطاً"));
            return make(Node::Kind::Not, *inner);
        }
        return parse_comparison();
    }

    Result<NodePtr> parse_comparison() {
        auto left = parse_primary();
        if (!left.ok()) return left;
        Node::Kind kind;
        switch (peek().kind) {
            case Token::Kind::Equal:
                kind = Node::Kind::Equal;
                break;
            case Token::Kind::NotEqual:
                kind = Node::Kind::NotEqual;
                break;
            case Token::Kind::Like:
                kind = Node::Kind::Like;
                break;
            default:
                return left;
        }
        const int pos = take().pos;
        auto right = parse_primary();
        if (!right.ok()) return right;
        // Both sides must be values: ({a.b} = 'x') = 'y' fails here because its left side is a
        // condition.
        if ((*left)->is_condition() || (*right)->is_condition())
            return fail(pos, QStringLiteral("المقارنة تكون بين حقل أو نص على كل جانب"));
        return make(kind, *left, *right);
    }

    Result<NodePtr> parse_primary() {
        const Token& t = take();
        switch (t.kind) {
            case Token::Kind::Field: {
                const auto ref = split_field(t.text);
                if (!ref) return fail(t.pos, QStringLiteral("الحقل يكتب {جدول.عمود}"));
                auto n = std::make_shared<Node>();
                n->kind = Node::Kind::Field;
                // Repeated references share one index. In {t.c} = 'x' or {t.c} = 'y', both Field
                // nodes get 0 and the field list holds one entry.
                n->field = int(m_fields.indexOf(*ref));
                if (n->field < 0) {
                    n->field = int(m_fields.size());
                    m_fields.push_back(*ref);
                }
                return NodePtr(n);
            }
            case Token::Kind::Text: {
                auto n = std::make_shared<Node>();
                n->kind = Node::Kind::Text;
                n->text = t.text;
                return NodePtr(n);
            }
            case Token::Kind::Trim: {
                // trim(value): a field or a text without the blanks around it.
                const Nesting nesting(m_depth);
                if (nesting.too_deep()) return too_deep(t.pos);
                // trim needs ( and ) around one primary, so trim(trim({a.b})) is accepted while
                // trim(({a.b} = 'x')) is refused as a condition.
                if (peek().kind != Token::Kind::LParen)
                    return fail(
                        peek().pos,
                        QStringLiteral("بعد %1 قوس فتح (").arg(isolate(QStringLiteral("trim"))));
                take();
                const int pos = peek().pos;
                auto inner = parse_primary();
                if (!inner.ok()) return inner;
                if ((*inner)->is_condition())
                    return fail(pos, QStringLiteral("داخل %1 يكون حقل أو نص")
                                         .arg(isolate(QStringLiteral("trim"))));
                if (peek().kind != Token::Kind::RParen)
                    return fail(peek().pos, QStringLiteral("ينقص قوس الإغلاق )"));
                take();
                return make(Node::Kind::Trim, *inner);
            }
            // The inner node itself is returned, so ({a.b}) is a plain value and may be compared.
            case Token::Kind::LParen: {
                const Nesting nesting(m_depth);
                if (nesting.too_deep()) return too_deep(t.pos);
                auto inner = parse_or();
                if (!inner.ok()) return inner;
                if (peek().kind != Token::Kind::RParen)
                    return fail(peek().pos, QStringLiteral("ينقص قوس الإغلاق )"));
                take();
                return inner;
            }
            case Token::Kind::End:
                return fail(t.pos, QStringLiteral("الصيغة انتهت قبل تمام الشرط"));
            default:
                return fail(t.pos, QStringLiteral("في غير موضعه"));
        }
    }

    const QVector<Token>& m_t;
    QVector<FieldRef>& m_fields;
    int m_i = 0;
    int m_depth = 0;
};

// A Field asks the callback for the record's text. Any other kind without its own case returns its
// text member, which the parser sets only for literals.
QString text_of(const Node& n, const std::function<QString(int)>& value) {
    switch (n.kind) {
        case Node::Kind::Field:
            return value(n.field);
        case Node::Kind::Trim:
            // Blanks only, as the database's trim() drops them when the lists compare a
            // school.
            return trim_blanks(text_of(*n.left, value));
        default:
            return n.text;
    }
}

// And and Or stop at the first side that decides them; in that case the callback is not asked for
// the right side's fields.
bool truth(const Node& n, const std::function<QString(int)>& value) {
    switch (n.kind) {
        case Node::Kind::Equal:
            return text_of(*n.left, value) == text_of(*n.right, value);
        case Node::Kind::NotEqual:
            return text_of(*n.left, value) != text_of(*n.right, value);
        case Node::Kind::Like:
            return like_match(text_of(*n.left, value), text_of(*n.right, value));
        case Node::Kind::And:
            return truth(*n.left, value) && truth(*n.right, value);
        case Node::Kind::Or:
            return truth(*n.left, value) || truth(*n.right, value);
        case Node::Kind::Not:
            return !truth(*n.left, value);
        default:
            return false;  // parse() admits only conditions at the root
    }
}

}  // namespace

// Splits at the first dot and trims both parts: t . c.d gives table t and column c.d. No dot, or
// an empty part, gives nothing.
std::optional<FieldRef> split_field(const QString& inner) {
    const int dot = int(inner.indexOf(QLatin1Char('.')));
    if (dot < 0) return std::nullopt;
    FieldRef ref{inner.left(dot).trimmed(), inner.mid(dot + 1).trimmed()};
    if (ref.table.isEmpty() || ref.column.isEmpty()) return std::nullopt;
    return ref;
}

Formula::Formula() = default;

Result<Formula> Formula::parse(const QString& text) {
    Formula f;
    f.m_text = text;
    // Blank text leaves m_root null and the field list empty, while m_text still holds the text as
    // given.
    if (text.trimmed().isEmpty()) return f;
    auto tokens = tokenize(text);
    if (!tokens.ok()) return tokens.status();
    Parser parser(*tokens, f.m_fields);
    auto root = parser.parse();
    if (!root.ok()) return root.status();
    f.m_root = *root;
    return f;
}

// A formula without a tree is true for every call; value receives indexes into the formula's field
// list.
bool Formula::evaluate(const std::function<QString(int)>& value) const {
    return !m_root || truth(*m_root, value);
}

// Quotes a value the way tokenize reads it back: it's becomes 'it''s'.
QString formula_literal(const QString& value) {
    QString out = value;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// '?' matches any one character, '*' matches any run including none, and every other character
// matches only itself, case included.
bool like_match(const QString& text, const QString& pattern) {
    // Greedy match remembering the last '*', so no pattern costs more than
    // text length times pattern length.
    qsizetype t = 0, p = 0, star = -1, resume = 0;
    const qsizetype tn = text.size(), pn = pattern.size();
    while (t < tn) {
        if (p < pn && (pattern[p] == QLatin1Char('?') ||
                       (pattern[p] != QLatin1Char('*') && pattern[p] == text[t]))) {
            ++t;
            ++p;
        } else if (p < pn && pattern[p] == QLatin1Char('*')) {
            star = p++;
            resume = t;
        } else if (star >= 0) {
            // On a mismatch after a '*', that star takes one more character and matching restarts
            // after it. For text abcbd and pattern a*bd, the star first takes nothing and 'b'
            // matches. Then 'c' fails against 'd', so the star takes b; 'c' fails against 'b', so
            // it takes bc; after that, bd matches to the end.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pn && pattern[p] == QLatin1Char('*')) ++p;
    // Once the text is used up, only trailing stars may remain. So ab* matches ab, and an empty
    // pattern matches only empty text.
    return p == pn;
}

}  // namespace tawlex::report
