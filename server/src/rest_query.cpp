/*
 * Turns the key and value pairs of a query string into a RestQuery, or stops at the first problem
 * with a QueryError. parse_rest_query walks the pairs in order; a fixed set of keys such as
 * select, order and or has its own handling, and another key is read as a filter on the column it
 * names. split_terms cuts comma lists without breaking quotes or parentheses, parse_operation
 * reads one term's operator and value, and parse_list takes an in list apart. Column names must
 * pass both identifier and the caller's is_column before they are stored, while filter values
 * remain text.
 */
#include "rest_query.hpp"

#include <charconv>

namespace turnaki {
namespace {

// Accepts 1 to 63 lowercase ASCII letters, digits and underscores, not starting with a digit.
// Quotes, spaces, dots and capitals fail, so a name that passes needs no quoting in a statement.
bool identifier(const std::string& s) {
  if (s.empty() || s.size() > 63) return false;
  if (!(s[0] == '_' || (s[0] >= 'a' && s[0] <= 'z'))) return false;
  for (const char c : s)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Expects the operator after a leading "not." has been removed. Operators outside this list, such
// as like, end in a parse error.
bool known_op(const std::string& op) {
  return op == "eq" || op == "neq" || op == "gt" || op == "gte" || op == "lt" || op == "lte" ||
         op == "in" || op == "is";
}

QueryError parse_error(const std::string& message) { return {"PGRST100", message}; }

// `in` lists: (a,b,"c,d") with double quotes and backslash escapes.
std::optional<std::vector<std::string>> parse_list(const std::string& text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
  std::vector<std::string> out;
  const std::string body = text.substr(1, text.size() - 2);
  // "()" is an empty list, not a list holding one empty text.
  if (body.empty()) return out;
  std::string cur;
  bool quoted = false, was_quoted = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (quoted) {
      // A backslash takes the next character literally, so an escaped quote does not end the
      // quoted part. Commas in quotes are plain text: (a,"c,d") gives a and c,d.
      if (c == '\\' && i + 1 < body.size())
        cur.push_back(body[++i]);
      else if (c == '"')
        quoted = false;
      else
        cur.push_back(c);
    } else if (c == '"') {
      quoted = true;
      was_quoted = true;
    } else if (c == ',') {
      out.push_back(std::move(cur));
      // A moved-from string has no specified content, so it is cleared before the next value is
      // collected.
      cur.clear();
      was_quoted = false;
      // Checked inside the loop too, so an oversized list is dropped early and not collected to
      // its end.
      if (out.size() > kMaxInValues) return std::nullopt;
    } else {
      cur.push_back(c);
    }
  }
  if (quoted) return std::nullopt;
  (void)was_quoted;
  // The last value has no comma after it. "(a,)" therefore gives a and an empty text.
  out.push_back(std::move(cur));
  if (out.size() > kMaxInValues) return std::nullopt;
  return out;
}

// Reads "[not.]op.value": "not.eq.5" sets negate, op "eq" and the value "5". On an error f may be
// partly filled, so callers drop it.
std::optional<QueryError> parse_operation(const std::string& column, const std::string& text,
                                          Filter& f) {
  f.column = column;
  std::string rest = text;
  if (rest.rfind("not.", 0) == 0) {
    f.negate = true;
    rest = rest.substr(4);
  }
  // Only the first dot separates, so "eq.a.b" keeps "a.b" as its value.
  const auto dot = rest.find('.');
  if (dot == std::string::npos) return parse_error("\"failed to parse filter (" + text + ")\"");
  f.op = rest.substr(0, dot);
  if (!known_op(f.op)) return parse_error("unsupported operator in filter (" + f.op + ")");
  std::string value = rest.substr(dot + 1);
  // The limit covers the whole raw value, so an in list has to fit in it with its quotes and
  // commas.
  if (value.size() > kMaxValueBytes) return parse_error("filter value too long");
  if (f.op == "in") {
    auto list = parse_list(value);
    if (!list) return parse_error("failed to parse the list of filter (" + column + ")");
    f.values = std::move(*list);
  } else if (f.op == "is") {
    if (value != "null" && value != "true" && value != "false")
      return parse_error("is. accepts null, true or false");
    f.values = {value};
  } else {
    // A quoted value in an `or` group arrives with its quotes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      std::string unq;
      for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
          unq.push_back(value[++i]);
        else
          unq.push_back(value[i]);
      }
      value = unq;
    }
    f.values = {value};
  }
  return std::nullopt;
}

// Splits "a.eq.1,b.in.(2,3),c.eq.\"x,y\"" at top-level commas.
std::optional<std::vector<std::string>> split_terms(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Quotes and backslashes are copied into the term, because the parsers that receive it remove
    // them themselves.
    if (quoted) {
      cur.push_back(c);
      if (c == '\\' && i + 1 < s.size())
        cur.push_back(s[++i]);
      else if (c == '"')
        quoted = false;
      continue;
    }
    if (c == '"')
      quoted = true;
    else if (c == '(')
      ++depth;
    else if (c == ')' && --depth < 0)
      return std::nullopt;
    // In "a.eq.1,b.in.(2,3)" the first comma is at depth 0 and splits; the second is at depth 1
    // and stays in its term.
    if (c == ',' && depth == 0) {
      out.push_back(std::move(cur));
      cur.clear();
      if (out.size() > kMaxFilterTerms) return std::nullopt;
      continue;
    }
    cur.push_back(c);
  }
  if (quoted || depth != 0) return std::nullopt;
  // Empty input still gives one empty term, which the callers' checks on names or dots then
  // refuse.
  out.push_back(std::move(cur));
  return out;
}

// The whole text must be a number: "10x" stops before the end, "" and "+5" do not parse, and a
// value too big for long long sets ec.
std::optional<long long> parse_count(const std::string& s) {
  long long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

}  // namespace

// Repeated keys add up for filters, or groups, order and columns, so id=gt.1 with id=lt.9 makes
// two filters. For limit, offset and on_conflict the last one wins.
std::variant<RestQuery, QueryError> parse_rest_query(
    const std::vector<std::pair<std::string, std::string>>& params, const ColumnCheck& is_column) {
  RestQuery q;
  std::size_t terms = 0;
  auto unknown = [](const std::string& c) {
    return QueryError{"42703", "column \"" + c + "\" does not exist"};
  };
  if (params.size() > kMaxFilterTerms) return parse_error("too many query parameters");
  for (const auto& [key, value] : params) {
    if (key == "select") {
      if (value.empty() || value == "*") continue;
      std::string cur;
      // Ends the name collected so far. It runs at each comma and once more after the loop, so
      // "id," fails on the empty name at the end.
      auto flush = [&]() -> std::optional<QueryError> {
        if (cur == "*") {
          q.select.clear();
          cur.clear();
          return std::nullopt;
        }
        if (!identifier(cur))
          return parse_error("only plain column names can be selected (" + cur + ")");
        if (!is_column(cur)) return unknown(cur);
        q.select.push_back(cur);
        cur.clear();
        return std::nullopt;
      };
      for (const char c : value) {
        if (c == ',') {
          if (auto e = flush()) return *e;
        } else if (c != ' ') {
          cur.push_back(c);
        }
      }
      if (auto e = flush()) return *e;
      // A star anywhere means every column. In "*,id" the id is added after the star has cleared
      // the list, so the list is cleared again here.
      if (value.find('*') != std::string::npos) q.select.clear();
    } else if (key == "order") {
      const auto parts = split_terms(value);
      if (!parts) return parse_error("failed to parse order (" + value + ")");
      for (const auto& part : *parts) {
        Order o;
        std::vector<std::string> bits;
        std::size_t start = 0;
        while (true) {
          const auto dot = part.find('.', start);
          // For the last piece dot is npos, and substr cuts the length to what is left.
          // "title.desc.nullslast" gives title, desc and nullslast.
          bits.push_back(part.substr(start, dot - start));
          if (dot == std::string::npos) break;
          start = dot + 1;
        }
        o.column = bits[0];
        if (!identifier(o.column)) return parse_error("failed to parse order (" + value + ")");
        if (!is_column(o.column)) return unknown(o.column);
        // Modifiers come in any order and a later one overrides an earlier one. With no nulls
        // modifier nulls_first stays unset, which differs from false.
        for (std::size_t i = 1; i < bits.size(); ++i) {
          if (bits[i] == "asc")
            o.descending = false;
          else if (bits[i] == "desc")
            o.descending = true;
          else if (bits[i] == "nullsfirst")
            o.nulls_first = true;
          else if (bits[i] == "nullslast")
            o.nulls_first = false;
          else
            return parse_error("failed to parse order (" + value + ")");
        }
        q.order.push_back(std::move(o));
        if (q.order.size() > 8) return parse_error("too many order terms");
      }
    } else if (key == "limit" || key == "offset") {
      const auto n = parse_count(value);
      if (!n) return parse_error(key + " must be a non-negative integer");
      (key == "limit" ? q.limit : q.offset) = *n;
    } else if (key == "or") {
      if (value.size() < 2 || value.front() != '(' || value.back() != ')')
        return parse_error("\"failed to parse logic tree (" + value + ")\"");
      const auto parts = split_terms(value.substr(1, value.size() - 2));
      if (!parts || parts->empty())
        return parse_error("\"failed to parse logic tree (" + value + ")\"");
      std::vector<Filter> group;
      for (const auto& term : *parts) {
        const auto dot = term.find('.');
        if (dot == std::string::npos)
          return parse_error("\"failed to parse logic tree (" + value + ")\"");
        const std::string column = term.substr(0, dot);
        // A nested group such as "and(a.eq.1,b.eq.2)" is one term whose text before the first dot
        // is "and(a", so it fails here.
        if (!identifier(column)) return parse_error("nested logic trees are not supported");
        if (!is_column(column)) return unknown(column);
        Filter f;
        if (auto e = parse_operation(column, term.substr(dot + 1), f)) return *e;
        group.push_back(std::move(f));
        // Shared with the plain filters below. The cap on parameters alone would not limit the
        // terms, as one or group can hold many.
        if (++terms > kMaxFilterTerms) return parse_error("too many filter terms");
      }
      q.any_of.push_back(std::move(group));
    } else if (key == "columns") {
      const auto parts = split_terms(value);
      if (!parts) return parse_error("failed to parse columns parameter");
      for (const auto& raw : *parts) {
        std::string c = raw;
        // Names may come quoted, as in "title","type"; the quotes go before the name is checked.
        if (c.size() >= 2 && c.front() == '"' && c.back() == '"') c = c.substr(1, c.size() - 2);
        if (!identifier(c)) return parse_error("failed to parse columns parameter");
        if (!is_column(c))
          return QueryError{"PGRST204",
                            "Could not find the '" + c + "' column in the schema cache"};
        q.columns.push_back(c);
      }
    } else if (key == "on_conflict") {
      if (!identifier(value)) return parse_error("on_conflict must name one column");
      if (!is_column(value)) return unknown(value);
      q.on_conflict = value;
    } else if (key == "and" || key == "not.or" || key == "not.and") {
      return parse_error("nested logic trees are not supported");
    } else {
      if (!identifier(key)) return parse_error("unsupported query parameter (" + key + ")");
      if (!is_column(key)) return unknown(key);
      Filter f;
      if (auto e = parse_operation(key, value, f)) return *e;
      q.filters.push_back(std::move(f));
      if (++terms > kMaxFilterTerms) return parse_error("too many filter terms");
    }
  }
  return q;
}

}  // namespace turnaki
