#include "case_reader.hpp"

#include <simdjson.h>

#include "json_reader.hpp"
#include "plain_case.hpp"

namespace turnaki {

namespace dom = simdjson::dom;

static_assert(kReadPadding >= simdjson::SIMDJSON_PADDING);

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

std::optional<double> optionalNumber(dom::element value) {
  if (!isNumber(value)) return std::nullopt;
  return numberOf(value);
}

bool isBool(dom::element value, bool which) {
  return value.type() == dom::element_type::BOOL && bool(value) == which;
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

std::optional<std::string_view> stringOf(dom::element value) {
  if (value.type() != dom::element_type::STRING) return std::nullopt;
  return std::string_view(value);
}

void appendScalarText(std::string& out, dom::element value) {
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
    case dom::element_type::ARRAY:
      out.append("[object Object]");
      break;
    default:
      appendJsNumber(out, numberOf(value));
      break;
  }
}

// String(value), as jsToString does for a decoded value: arrays join their elements with
// commas, null elements as empty text. Walked with a stack: a rewritten text may nest deeply.
void appendText(std::string& out, dom::element value) {
  if (value.type() != dom::element_type::ARRAY) {
    appendScalarText(out, value);
    return;
  }
  struct Level {
    dom::array::iterator at, end;
    bool first;
  };
  std::vector<Level> stack;
  const dom::array top(value);
  stack.push_back({top.begin(), top.end(), true});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.at == level.end) {
      stack.pop_back();
      continue;
    }
    const dom::element item = *level.at;
    ++level.at;
    if (!level.first) out.push_back(',');
    level.first = false;
    if (item.type() == dom::element_type::ARRAY) {
      const dom::array inner(item);
      stack.push_back({inner.begin(), inner.end(), true});
    } else if (!item.is_null()) {
      appendScalarText(out, item);
    }
  }
}

void assignText(std::string& out, dom::element value) {
  if (value.type() == dom::element_type::STRING) {
    out.assign(std::string_view(value));
    return;
  }
  out.clear();
  appendText(out, value);
}

// Lists are read into the strings already there, keeping their room: a batch reads one case
// after another into the same objects.
void assignTexts(std::vector<std::string>& out, dom::array array) {
  out.reserve(array.size());
  std::size_t n = 0;
  for (const dom::element item : array) {
    if (n == out.size()) out.emplace_back();
    assignText(out[n++], item);
  }
  out.resize(n);
}

// As parseDrawRecord reads a decoded value; false when the value is not a record.
bool readRecord(dom::element value, DrawRecord& record) {
  if (!value.is_object()) return false;
  // Each value is looked at where its key is met, not kept for later: fewer copies of elements.
  std::optional<std::string_view> e, v, d, i, w, c, a;
  std::optional<dom::element> outcome;
  for (const dom::key_value_pair member : dom::object(value)) {
    const std::string_view key = member.key;
    if (key == "engine") e = stringOf(member.value);
    if (key == "engineVersion") v = stringOf(member.value);
    if (key == "domain") d = stringOf(member.value);
    if (key == "inputDigest") i = stringOf(member.value);
    if (key == "witness") w = stringOf(member.value);
    if (key == "commitment") c = stringOf(member.value);
    if (key == "outcome") outcome = member.value;
    if (key == "assurance") a = stringOf(member.value);
  }
  if (!e || !v || !d || !i || !w || !c || !a) return false;
  if (*a != "receipt" && *a != "committed") return false;
  if (!outcome || !outcome->is_array()) return false;
  // simdjson counts up to 2^24 - 1 elements, well above the limit.
  if (dom::array(*outcome).size() > kMaxOutcomeElements) throw OutcomeTooLong();
  record.engine.assign(*e);
  record.engineVersion.assign(*v);
  record.domain.assign(*d);
  record.inputDigest.assign(*i);
  record.witness.assign(*w);
  record.commitment.assign(*c);
  assignTexts(record.outcome, *outcome);
  record.assurance.assign(*a);
  return true;
}

// An entry with a text id and text, into `entry`; false for anything else.
bool readEntry(dom::element value, DrawEntry& entry) {
  if (!value.is_object()) return false;
  std::optional<std::string_view> id, text;
  std::optional<double> weight;
  bool disabled = false;
  for (const dom::key_value_pair member : dom::object(value)) {
    const std::string_view key = member.key;
    if (key == "id") id = stringOf(member.value);
    if (key == "text") text = stringOf(member.value);
    if (key == "weight") weight = optionalNumber(member.value);
    if (key == "enabled") disabled = isBool(member.value, false);
  }
  if (!id || !text) return false;
  entry.id.assign(*id);
  entry.text.assign(*text);
  entry.weight = weight;
  entry.enabled = !disabled;
  return true;
}

// As parseReplayInputs reads a decoded value.
void readInputs(dom::element value, ReplayInputs& inputs) {
  inputs.options = WinnerOptions{};
  inputs.teamCount = 1;
  inputs.sampleSize.reset();
  std::optional<dom::element> entries, options, names, teamCount, items, sampleSize;
  if (value.is_object()) {
    for (const dom::key_value_pair member : dom::object(value)) {
      const std::string_view key = member.key;
      if (key == "entries") entries = member.value;
      if (key == "options") options = member.value;
      if (key == "names") names = member.value;
      if (key == "teamCount") teamCount = member.value;
      if (key == "items") items = member.value;
      if (key == "sampleSize") sampleSize = member.value;
    }
  }
  std::size_t kept = 0;
  if (entries && entries->is_array()) {
    for (const dom::element e : dom::array(*entries)) {
      if (kept == inputs.entries.size()) inputs.entries.emplace_back();
      if (readEntry(e, inputs.entries[kept])) ++kept;
    }
  }
  inputs.entries.resize(kept);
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
  if (names && names->is_array()) {
    assignTexts(inputs.names, *names);
  } else {
    inputs.names.clear();
  }
  inputs.teamCount = optionalNumber(teamCount).value_or(1);
  if (items && items->is_array()) {
    assignTexts(inputs.items, *items);
  } else {
    inputs.items.clear();
  }
  inputs.sampleSize = optionalNumber(sampleSize);
}

void readBatchCase(dom::element value, BatchCase& c) {
  if (!value.is_object()) throw InputError("a line is not a JSON object");
  std::optional<dom::element> record, inputs, commitment;
  for (const dom::key_value_pair member : dom::object(value)) {
    const std::string_view key = member.key;
    if (key == "record") record = member.value;
    if (key == "inputs") inputs = member.value;
    if (key == "commitment") commitment = member.value;
  }
  if (!record) throw InputError("a line has no record");
  if (commitment && !commitment->is_null()) {
    const auto text = stringOf(commitment);
    if (!text) throw InputError("commitment must be a text");
    c.commitment = std::string(*text);
  } else {
    c.commitment.reset();
  }
  if (!readRecord(*record, c.record)) throw InputError("not a draw record");
  if (inputs && !inputs->is_null()) {
    if (!c.inputs) c.inputs.emplace();
    readInputs(*inputs, *c.inputs);
  } else {
    c.inputs.reset();
  }
}

// Every string of a case read from a rewritten text, with its private-use pairs turned back.
void restoreStrings(std::vector<std::string>& texts) {
  for (std::string& t : texts) restoreMarkers(t);
}

void restoreStrings(DrawRecord& r) {
  for (std::string* t : {&r.engine, &r.engineVersion, &r.domain, &r.inputDigest, &r.witness,
                         &r.commitment, &r.assurance}) {
    restoreMarkers(*t);
  }
  restoreStrings(r.outcome);
}

void restoreStrings(ReplayInputs& inputs) {
  for (DrawEntry& e : inputs.entries) {
    restoreMarkers(e.id);
    restoreMarkers(e.text);
  }
  restoreStrings(inputs.names);
  restoreStrings(inputs.items);
}

void restoreStrings(BatchCase& c) {
  restoreStrings(c.record);
  if (c.inputs) restoreStrings(*c.inputs);
  if (c.commitment) restoreMarkers(*c.commitment);
}

// Room after the text for simdjson, which reads a little past the end.
std::string_view padded(std::string& text) {
  if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING) {
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  }
  return text;
}

// The document's root, or no value when simdjson refuses the text (then `error` says why).
std::optional<dom::element> parseWith(dom::parser& parser, std::string_view paddedText,
                                      simdjson::error_code& error) {
  dom::element root;
  error = parser.parse(paddedText.data(), paddedText.size(), false).get(root);
  if (error != simdjson::SUCCESS) return std::nullopt;
  return root;
}

}  // namespace

struct CaseReader::Parser {
  dom::parser parser;
  std::string rewritten;

  Parser() {
    // Nesting up to the general reader's limit, not simdjson's 1024 levels; the room for it is
    // only touched by texts that nest that deep.
    if (parser.allocate(simdjson::SIMDJSON_PADDING, kMaxJsonDepth) != simdjson::SUCCESS) {
      throw std::bad_alloc();
    }
  }

  // Reads the text with `fast` on simdjson's tree. A text simdjson refuses is rewritten into a
  // form it reads (see rewriteForStrictReader) and read the same way, its strings then restored
  // by `restore`; only what even that refuses goes to `general`, through readJsonChecked. Each
  // path is linear in the text, so a record of any size within the limit is decided quickly.
  template <typename Fast, typename Restore, typename General>
  void read(std::string_view text, std::size_t& fallbacks, Fast fast, Restore restore,
            General general) {
    simdjson::error_code error{};
    if (const auto root = parseWith(parser, text, error)) return fast(*root);
    if (auto strict = rewriteForStrictReader(text)) {
      rewritten = std::move(strict->text);
      if (const auto root = parseWith(parser, padded(rewritten), error)) {
        fast(*root);
        if (strict->markers) restore();
        return;
      }
    }
    ++fallbacks;
    general(readJsonChecked(text));
  }
};

CaseReader::CaseReader() : parser_(std::make_unique<Parser>()) {}
CaseReader::~CaseReader() = default;

DrawRecord CaseReader::record(std::string& text) {
  DrawRecord record;
  try {
    parser_->read(
        padded(text), fallbacks_,
        [&](dom::element root) {
          if (!readRecord(root, record)) throw InputError("not a draw record");
        },
        [&] { restoreStrings(record); },
        [&](const Json& value) { record = recordFromJson(value); });
  } catch (const OutcomeTooLong& e) {
    throw InputError(e.what());
  }
  return record;
}

ReplayInputs CaseReader::inputs(std::string& text) {
  ReplayInputs inputs;
  parser_->read(
      padded(text), fallbacks_, [&](dom::element root) { readInputs(root, inputs); },
      [&] { restoreStrings(inputs); },
      [&](const Json& value) { inputs = parseReplayInputs(value); });
  return inputs;
}

void CaseReader::batchCase(std::string& text, BatchCase& into) {
  batchCaseInPlace(padded(text), into);
}

void CaseReader::batchCaseInPlace(std::string_view paddedText, BatchCase& into) {
  if (readPlainBatchCase(paddedText, into)) {
    ++plainReads_;
    return;
  }
  try {
    parser_->read(
        paddedText, fallbacks_, [&](dom::element root) { readBatchCase(root, into); },
        [&] { restoreStrings(into); }, [&](const Json& value) { into = batchCaseFromJson(value); });
  } catch (const OutcomeTooLong& e) {
    throw InputError(e.what());
  }
}

BatchCase CaseReader::batchCase(std::string& text) {
  BatchCase c;
  batchCase(text, c);
  return c;
}

DrawRecord recordFromJson(const Json& value) {
  std::optional<DrawRecord> record = parseDrawRecord(value);
  if (!record) throw InputError("not a draw record");
  return std::move(*record);
}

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
