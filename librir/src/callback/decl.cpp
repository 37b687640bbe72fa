/*
 * Turns the text of a declaration into a Decl, reading it once from left to right without backing
 * up. The lexer keeps a single pointer into the caller's text and offers two main steps, taking a
 * word or taking one expected character, both of which skip white space first. parse_decl chains
 * these steps in grammar order and fills a local Decl, so the caller's object changes only once
 * the text has been accepted. On failure it puts a message in error and returns false.
 */
#include "decl.h"

#include <cctype>

namespace rir::callback {
namespace {

struct Lexer
{
    const char *pos;

    void skip_space()
    {
        while (*pos && std::isspace(static_cast<unsigned char>(*pos)))
            ++pos;
    }

    // Digits count like letters, so a word may begin with one. When no word is found, out keeps
    // its old value.
    bool word(std::string *out)
    {
        skip_space();
        const char *start = pos;
        while (*pos && (std::isalnum(static_cast<unsigned char>(*pos)) || *pos == '_'))
            ++pos;
        if (pos == start)
            return false;
        out->assign(start, pos);
        return true;
    }

    // On a mismatch only white space has been consumed, so the caller can try another character at
    // the same place.
    bool symbol(char ch)
    {
        skip_space();
        if (*pos != ch)
            return false;
        ++pos;
        return true;
    }
};

bool type_of(const std::string &word, ParamType *type)
{
    if (word == "int")
        *type = ParamType::Int;
    else if (word == "float")
        *type = ParamType::Float;
    else if (word == "bool")
        *type = ParamType::Bool;
    else if (word == "ptr")
        *type = ParamType::Ptr;
    else if (word == "string")
        *type = ParamType::String;
    else
        return false;
    return true;
}

} // namespace

bool parse_decl(const char *text, Decl *decl, std::string *error)
{
    if (!text) {
        *error = "no declaration";
        return false;
    }
    Lexer lex{text};
    Decl out;
    if (!lex.word(&out.return_type) || !lex.word(&out.name)) {
        *error = "expected a return type and a name";
        return false;
    }
    if (!lex.symbol('(')) {
        *error = "expected '('";
        return false;
    }
    if (!lex.symbol(')')) {
        for (;;) {
            DeclParam param;
            // DeclParam starts with in set, which would turn "out int x" into both directions. It
            // is cleared here and set again below when no modifier was given.
            param.in = false;
            std::string word;
            if (!lex.word(&word)) {
                *error = "expected a parameter";
                return false;
            }
            bool modifier = false;
            while (word == "in" || word == "out") {
                modifier = true;
                (word == "in" ? param.in : param.out) = true;
                if (!lex.word(&word)) {
                    *error = "expected a parameter type";
                    return false;
                }
            }
            if (!modifier)
                param.in = true;
            if (!type_of(word, &param.type)) {
                *error = "unknown parameter type '" + word + "'";
                return false;
            }
            if (!lex.word(&param.name)) {
                *error = "expected a parameter name";
                return false;
            }
            out.params.push_back(param);
            if (lex.symbol(')'))
                break;
            if (!lex.symbol(',')) {
                *error = "expected ',' or ')'";
                return false;
            }
        }
    }
    lex.skip_space();
    // A semicolon ends the parse, and text after it is not looked at.
    if (*lex.pos && *lex.pos != ';') {
        *error = "unexpected text after the declaration";
        return false;
    }
    *decl = std::move(out);
    return true;
}

} // namespace rir::callback
