/*
 * Feeds name and value pairs to parse_rest_query and checks the RestQuery or QueryError that comes
 * back. Names such as select, order, limit and or shape the query; a column name makes a filter,
 * whose value begins with an operator. Values come through as plain text, while shapes outside
 * this small grammar and overlong lists are refused.
 */
#include "rest_query.hpp"

#include <gtest/gtest.h>

using namespace turnaki;

namespace {
// The columns that the tests here may name; the match is exact, so Id is not id.
const ColumnCheck columns = [](const std::string& c) {
  return c == "id" || c == "owner_id" || c == "updated_at" || c == "requester" ||
         c == "addressee" || c == "metric" || c == "title";
};

std::variant<RestQuery, QueryError> parse(std::vector<std::pair<std::string, std::string>> params) {
  return parse_rest_query(params, columns);
}
}  // namespace

TEST(RestQuery, ReadsTheClientsListShape) {
  const auto r = parse(
      {{"select", "*"}, {"owner_id", "eq.u1"}, {"order", "updated_at.desc"}, {"limit", "200"}});
  // Stops the test on a QueryError, where std::get below would throw.
  ASSERT_TRUE(std::holds_alternative<RestQuery>(r));
  const auto& q = std::get<RestQuery>(r);
  // An asterisk is held as an empty list, so empty means every column.
  EXPECT_TRUE(q.select.empty());
  ASSERT_EQ(q.filters.size(), 1u);
  EXPECT_EQ(q.filters[0].column, "owner_id");
  EXPECT_EQ(q.filters[0].op, "eq");
  EXPECT_EQ(q.filters[0].values, std::vector<std::string>{"u1"});
  ASSERT_EQ(q.order.size(), 1u);
  EXPECT_TRUE(q.order[0].descending);
  EXPECT_EQ(q.limit, 200);
}

TEST(RestQuery, ValuesKeepDotsQuotesAndSql) {
  const auto r = parse({{"title", "eq.a.b'; DROP TABLE users;--"},
                        {"id", "in.(\"x,y\",z,\"q\\\"r\")"},
                        {"or", "(requester.eq.u1,addressee.eq.\"u,2\")"},
                        {"metric", "not.eq.refresh-1"}});
  ASSERT_TRUE(std::holds_alternative<RestQuery>(r));
  const auto& q = std::get<RestQuery>(r);
  // Only the first dot ends the operator; later dots belong to the value.
  EXPECT_EQ(q.filters[0].values[0], "a.b'; DROP TABLE users;--");
  // Quotes keep the comma inside "x,y", and a backslash keeps a quote inside a value: three
  // values, not four.
  EXPECT_EQ(q.filters[1].values, (std::vector<std::string>{"x,y", "z", "q\"r"}));
  ASSERT_EQ(q.any_of.size(), 1u);
  EXPECT_EQ(q.any_of[0][1].values[0], "u,2");
  // metric was sent fourth but is filters[2], because the or group goes to any_of and takes no
  // place in filters.
  EXPECT_TRUE(q.filters[2].negate);
}

TEST(RestQuery, RefusesWhatIsNotAPlainShape) {
  const std::vector<std::vector<std::pair<std::string, std::string>>> bad = {
      {{"select", "id,profiles(*)"}},      // embedding
      {{"select", "id::text"}},            // casts
      {{"nope", "eq.1"}},                  // unknown column
      {{"id", "like.%a%"}},                // operator not offered
      {{"id", "eq"}},                      // no value
      {{"or", "(id.eq.1,and(id.eq.2))"}},  // nested logic
      {{"order", "id;drop"}},              // order injection
      {{"limit", "-1"}},                   // bad limit
      {{"on_conflict", "id,owner_id"}},    // composite conflict target
      {{"Id", "eq.1"}},                    // identifiers are lower case
  };
  for (const auto& params : bad)
    EXPECT_TRUE(std::holds_alternative<QueryError>(parse(params))) << params[0].first;
}

TEST(RestQuery, CapsTermCounts) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 1000; ++i) many.emplace_back("id", "eq." + std::to_string(i));
  EXPECT_TRUE(std::holds_alternative<QueryError>(parse(many)));
  std::string list = "(";
  for (int i = 0; i < 600; ++i) list += std::to_string(i) + ",";
  // The last value has no comma after it, so the list of 601 is well formed and only its length
  // can be the reason for refusal.
  list += "0)";
  EXPECT_TRUE(std::holds_alternative<QueryError>(parse({{"id", "in." + list}})));
  std::string ors = "(";
  for (int i = 0; i < 100; ++i) ors += "id.eq." + std::to_string(i) + ",";
  ors += "id.eq.0)";
  EXPECT_TRUE(std::holds_alternative<QueryError>(parse({{"or", ors}})));
}
