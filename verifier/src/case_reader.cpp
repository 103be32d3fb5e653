#include "case_reader.hpp"

#include <simdjson.h>

#include "json_reader.hpp"

namespace turnaki {

namespace dom = simdjson::dom;

namespace {

// JSON.parse keeps the last of duplicate keys, and so does readJson; simdjson keeps them all, so
// every object is read member by member with later members replacing earlier ones.

bool isNumber(dom::element value) {
  const dom::element_type type = value.type();
  return type == dom::element_type::INT64 || type == dom::element_type::UINT64 ||
         type == dom::element_type::DOUBLE;
}

double numberOf(dom::element value) {
  switch (value.type()) {
    case dom::element_type::INT64:
      return static_cast<double>(std::int64_t(value));
    case dom::element_type::UINT64:
      return static_cast<double>(std::uint64_t(value));
    default:
      return double(value);
  }
}

std::optional<double> optionalNumber(std::optional<dom::element> value) {
  if (!value || !isNumber(*value)) return std::nullopt;
  return numberOf(*value);
}

bool isBool(std::optional<dom::element> value, bool which) {
  return value && value->type() == dom::element_type::BOOL && bool(*value) == which;
}

std::optional<std::string_view> stringOf(std::optional<dom::element> value) {
  if (!value || value->type() != dom::element_type::STRING) return std::nullopt;
  return std::string_view(*value);
}

// String(value), as jsToString does for a decoded value; simdjson's nesting limit keeps the
// recursion shallow.
void appendText(std::string& out, dom::element value) {
  switch (value.type()) {
    case dom::element_type::STRING:
      out.append(std::string_view(value));
      break;
    case dom::element_type::BOOL:
      out.append(bool(value) ? "true" : "false");
      break;
    case dom::element_type::NULL_VALUE:
      out.append("null");
      break;
    case dom::element_type::OBJECT:
      out.append("[object Object]");
      break;
    case dom::element_type::ARRAY: {
      bool first = true;
      for (const dom::element item : dom::array(value)) {
        if (!first) out.push_back(',');
        first = false;
        if (!item.is_null()) appendText(out, item);
      }
      break;
    }
    default:
      appendJsNumber(out, numberOf(value));
      break;
  }
}

std::string textOf(dom::element value) {
  if (value.type() == dom::element_type::STRING) return std::string(std::string_view(value));
  std::string out;
  appendText(out, value);
  return out;
}

std::vector<std::string> textsOf(dom::array array) {
  std::vector<std::string> out;
  out.reserve(array.size());
  for (const dom::element item : array) out.push_back(textOf(item));
  return out;
}

std::optional<DrawRecord> parseRecord(dom::element value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<dom::element> engine, version, domain, digest, witness, commitment, outcome,
      assurance;
  for (const dom::key_value_pair member : dom::object(value)) {
    const std::string_view key = member.key;
    if (key == "engine") engine = member.value;
    if (key == "engineVersion") version = member.value;
    if (key == "domain") domain = member.value;
    if (key == "inputDigest") digest = member.value;
    if (key == "witness") witness = member.value;
    if (key == "commitment") commitment = member.value;
    if (key == "outcome") outcome = member.value;
    if (key == "assurance") assurance = member.value;
  }
  const auto e = stringOf(engine), v = stringOf(version), d = stringOf(domain),
             i = stringOf(digest), w = stringOf(witness), c = stringOf(commitment),
             a = stringOf(assurance);
  if (!e || !v || !d || !i || !w || !c || !a) return std::nullopt;
  if (*a != "receipt" && *a != "committed") return std::nullopt;
  if (!outcome || !outcome->is_array()) return std::nullopt;
  return DrawRecord{std::string(*e), std::string(*v), std::string(*d),   std::string(*i),
                    std::string(*w), std::string(*c), textsOf(*outcome), std::string(*a)};
}

std::optional<DrawEntry> parseEntry(dom::element value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<dom::element> id, text, weight, enabled;
  for (const dom::key_value_pair member : dom::object(value)) {
    const std::string_view key = member.key;
    if (key == "id") id = member.value;
    if (key == "text") text = member.value;
    if (key == "weight") weight = member.value;
    if (key == "enabled") enabled = member.value;
  }
  const auto i = stringOf(id), t = stringOf(text);
  if (!i || !t) return std::nullopt;
  return DrawEntry{std::string(*i), std::string(*t), optionalNumber(weight),
                   !isBool(enabled, false)};
}

// As parseReplayInputs reads a decoded value.
ReplayInputs parseInputs(dom::element value) {
  ReplayInputs inputs;
  if (!value.is_object()) return inputs;
  std::optional<dom::element> entries, options, names, teamCount, items, sampleSize;
  for (const dom::key_value_pair member : dom::object(value)) {
    const std::string_view key = member.key;
    if (key == "entries") entries = member.value;
    if (key == "options") options = member.value;
    if (key == "names") names = member.value;
    if (key == "teamCount") teamCount = member.value;
    if (key == "items") items = member.value;
    if (key == "sampleSize") sampleSize = member.value;
  }
  if (entries && entries->is_array()) {
    const dom::array list(*entries);
    inputs.entries.reserve(list.size());
    for (const dom::element e : list) {
      if (auto entry = parseEntry(e)) inputs.entries.push_back(std::move(*entry));
    }
  }
  if (options && options->is_object()) {
    std::optional<dom::element> weighted, repeats, count;
    for (const dom::key_value_pair member : dom::object(*options)) {
      const std::string_view key = member.key;
      if (key == "weighted") weighted = member.value;
      if (key == "allowRepeats") repeats = member.value;
      if (key == "winnerCount") count = member.value;
    }
    inputs.options.weighted = isBool(weighted, true);
    inputs.options.allowRepeats = isBool(repeats, true);
    inputs.options.winnerCount = optionalNumber(count).value_or(1);
  }
  if (names && names->is_array()) inputs.names = textsOf(*names);
  inputs.teamCount = optionalNumber(teamCount).value_or(1);
  if (items && items->is_array()) inputs.items = textsOf(*items);
  inputs.sampleSize = optionalNumber(sampleSize);
  return inputs;
}

DrawRecord requireRecord(std::optional<DrawRecord> record) {
  if (!record) throw InputError("not a draw record");
  return std::move(*record);
}

BatchCase parseBatchCase(dom::element value) {
  if (!value.is_object()) throw InputError("a line is not a JSON object");
  std::optional<dom::element> record, inputs, commitment;
  for (const dom::key_value_pair member : dom::object(value)) {
    const std::string_view key = member.key;
    if (key == "record") record = member.value;
    if (key == "inputs") inputs = member.value;
    if (key == "commitment") commitment = member.value;
  }
  if (!record) throw InputError("a line has no record");
  BatchCase c;
  if (commitment && !commitment->is_null()) {
    const auto text = stringOf(commitment);
    if (!text) throw InputError("commitment must be a text");
    c.commitment = std::string(*text);
  }
  c.record = requireRecord(parseRecord(*record));
  if (inputs && !inputs->is_null()) c.inputs = parseInputs(*inputs);
  return c;
}

}  // namespace

struct CaseReader::Parser {
  dom::parser parser;

  // The document's root, or no value when simdjson refuses the text.
  std::optional<dom::element> parse(std::string& text) {
    if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING) {
      text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    }
    dom::element root;
    if (parser.parse(text.data(), text.size(), false).get(root) != simdjson::SUCCESS) {
      return std::nullopt;
    }
    return root;
  }
};

CaseReader::CaseReader() : parser_(std::make_unique<Parser>()) {}
CaseReader::~CaseReader() = default;

DrawRecord CaseReader::record(std::string& text) {
  if (const auto root = parser_->parse(text)) return requireRecord(parseRecord(*root));
  ++fallbacks_;
  return recordFromJson(readJson(text));
}

ReplayInputs CaseReader::inputs(std::string& text) {
  if (const auto root = parser_->parse(text)) return parseInputs(*root);
  ++fallbacks_;
  return parseReplayInputs(readJson(text));
}

BatchCase CaseReader::batchCase(std::string& text) {
  if (const auto root = parser_->parse(text)) return parseBatchCase(*root);
  ++fallbacks_;
  return batchCaseFromJson(readJson(text));
}

DrawRecord recordFromJson(const Json& value) { return requireRecord(parseDrawRecord(value)); }

BatchCase batchCaseFromJson(const Json& value) {
  if (!value.is_object()) throw InputError("a line is not a JSON object");
  const auto record = value.find("record");
  if (record == value.end()) throw InputError("a line has no record");
  const auto inputs = value.find("inputs");
  const auto commitment = value.find("commitment");
  BatchCase c;
  if (commitment != value.end() && !commitment->is_null()) {
    if (!commitment->is_string()) throw InputError("commitment must be a text");
    c.commitment = commitment->get<std::string>();
  }
  c.record = recordFromJson(*record);
  if (inputs != value.end() && !inputs->is_null()) c.inputs = parseReplayInputs(*inputs);
  return c;
}

}  // namespace turnaki
