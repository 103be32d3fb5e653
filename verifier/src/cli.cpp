/*
 * Turns command-line arguments into one of four checks (a record file, an announcement, a receipt
 * link or a batch of JSON lines) and writes the verdict as text or JSON. runCli parses the
 * arguments into Options, runs the one mode they select and turns the exceptions it catches into
 * status 2. The modes return 0 or 1 from the verdict; the batch mode also returns 2 once a line
 * could not be read. Batches pass through a LineReader, whose views CaseReader decodes in place,
 * while the other modes read a whole text first.
 */
#include "cli.hpp"

#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "case_reader.hpp"
#include "json_reader.hpp"
#include "receipt_link.hpp"
#include "text.hpp"
#include "verify.hpp"

namespace turnaki {

namespace {

// Written to the output stream with status 0 for --help; a wrong command line gets only a short
// message that points to it.
constexpr const char* kUsage =
    "usage: turnaki-verify RECORD.json [--inputs INPUTS.json] [--published-commitment HEX] "
    "[--json]\n"
    "       turnaki-verify --announcement ANNOUNCEMENT.json [--json]\n"
    "                      (an announced draw as its server gives it: record, inputs and the\n"
    "                      commitment published before the draw)\n"
    "       turnaki-verify --link URL_OR_FRAGMENT [--json]\n"
    "       turnaki-verify --link - [--json]       (the link read from standard input)\n"
    "       turnaki-verify --link @FILE [--json]   (the link read from a file)\n"
    "       turnaki-verify --batch CASES.jsonl\n"
    "--commitment is another name for --published-commitment. A file name of - reads standard "
    "input. A receipt link may be up to 4,000,000 characters\n"
    "long, more than one command-line argument can hold (128 KiB on Linux): pass long links\n"
    "with --link - or --link @FILE. Exit status: 0 valid, 1 invalid, 2 unreadable input or\n"
    "wrong usage.\n";

// Kept apart from InputError so that runCli can add the hint about --help to mistakes in the
// arguments alone.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments as given, not yet opened or decoded. Once parseArgs returns without `help`,
// exactly one of record, link, batch and announcement is set, and the mode functions dereference
// theirs without testing it.
struct Options {
  std::optional<std::string> record;
  std::optional<std::string> inputs;
  std::optional<std::string> commitment;
  // A URL, a bare fragment, "-" or "@FILE"; linkText resolves which.
  std::optional<std::string> link;
  std::optional<std::string> batch;
  std::optional<std::string> announcement;
  bool json = false;
  bool help = false;
};

Options parseArgs(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves `i` past it, so the loop doesn't
    // read it again as an option or a record file. This is also how the "-" in `--link -` reaches
    // its slot.
    const auto value = [&](std::optional<std::string>& slot) {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      if (slot) throw UsageError(a + " is given twice");
      slot = args[++i];
    };
    if (a == "--inputs") {
      value(o.inputs);
    } else if (a == "--commitment" || a == "--published-commitment") {
      // Both names fill one slot, so giving each of them once is refused as given twice.
      value(o.commitment);
    } else if (a == "--announcement") {
      value(o.announcement);
    } else if (a == "--link") {
      value(o.link);
    } else if (a == "--batch") {
      value(o.batch);
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a.size() > 1 && a[0] == '-') {
      // The size test lets a lone "-" through to become the record, meaning standard input.
      throw UsageError("unknown option " + a);
    } else if (o.record) {
      throw UsageError("more than one record file given");
    } else {
      o.record = a;
    }
  }
  // Help skips the checks on combinations below, so `--help` alone is accepted although it names
  // no mode.
  if (o.help) return o;
  // Counts the modes asked for: `rec.json --link X` gives 2 and no arguments give 0, and both are
  // refused.
  const int modes =
      (o.record ? 1 : 0) + (o.link ? 1 : 0) + (o.batch ? 1 : 0) + (o.announcement ? 1 : 0);
  if (modes != 1) throw UsageError("give one record file, --link, --batch or --announcement");
  if ((o.link || o.batch || o.announcement) && (o.inputs || o.commitment)) {
    throw UsageError("--inputs and --published-commitment go with a record file");
  }
  if (o.batch && o.json) throw UsageError("--batch always writes JSON lines");
  if (o.commitment && !o.inputs) {
    throw UsageError("--published-commitment is checked during a replay; give --inputs too");
  }
  // The stream can be read to its end just once, so the second reader would find nothing left.
  if (o.record && o.inputs && *o.record == "-" && *o.inputs == "-") {
    throw UsageError("only one of the record and the inputs can come from standard input");
  }
  return o;
}

void printChecks(const RecordVerdict& verdict, std::ostream& out) {
  for (const RecordCheck& c : verdict.checks) {
    out << (c.passed ? "pass  " : "FAIL  ") << c.name;
    if (c.detail) out << " — " << displayText(*c.detail);
    out << '\n';
  }
  out << (verdict.valid ? "valid" : "invalid") << '\n';
}

// Integrity alone without inputs, the replay with them; `verdict` keeps its room for the next case.
void verifyCaseInto(RecordVerdict& verdict, const DrawRecord& record,
                    const std::optional<ReplayInputs>& inputs,
                    const std::optional<std::string>& commitment) {
  if (inputs) {
    verifyDrawInto(verdict, record, *inputs, commitment);
  } else {
    // The commitment plays no part without inputs; for a record file, parseArgs has already
    // refused that combination.
    verdict = checkRecordIntegrity(record);
  }
}

int verifyRecordFile(const Options& o, std::istream& in, std::ostream& out) {
  CaseReader reader;
  std::string text = readInput(*o.record, in);
  const DrawRecord record = reader.record(text);
  std::optional<ReplayInputs> inputs;
  if (o.inputs) {
    // The record is decoded by now, so its text can be replaced by that of the inputs.
    text = readInput(*o.inputs, in);
    inputs = reader.inputs(text);
  }
  RecordVerdict verdict;
  verifyCaseInto(verdict, record, inputs, o.commitment);
  if (o.json) {
    out << verdictJson(verdict) << '\n';
  } else {
    printChecks(verdict, out);
  }
  return verdict.valid ? 0 : 1;
}

// An announced draw's JSON carries the record, its inputs and the commitment published before the
// draw, so all of a replay's checks run, the one against the prior commitment included.
int verifyAnnouncement(const Options& o, std::istream& in, std::ostream& out) {
  CaseReader reader;
  std::string text = readInput(*o.announcement, in);
  BatchCase c;
  // The batch reader accepts the same three members, but its errors speak of lines. Two of them
  // are recognised by their exact wording and restated for an announcement; if that wording
  // changes in the reader, these comparisons must change with it, or the batch message reaches the
  // user.
  try {
    c = reader.batchCase(text);
  } catch (const InputError& e) {
    if (std::string_view(e.what()) == "a line has no record") {
      throw InputError("the announcement has no published record yet: the draw has not been made");
    }
    if (std::string_view(e.what()) == "a line is not a JSON object") {
      throw InputError("not an announced draw (a JSON object)");
    }
    throw;
  }
  // Both members are optional in a batch line but required here: without either one the run ends
  // with status 2 rather than with a lesser check.
  if (!c.commitment) throw InputError("the announcement carries no commitment");
  if (!c.inputs) throw InputError("the announcement carries no inputs to replay");
  RecordVerdict verdict;
  verifyDrawInto(verdict, c.record, *c.inputs, c.commitment);
  if (o.json) {
    out << verdictJson(verdict) << '\n';
  } else {
    out << "Commitment published before the draw " << displayText(*c.commitment) << '\n';
    printChecks(verdict, out);
  }
  return verdict.valid ? 0 : 1;
}

// The last digit picks the suffix, except when the last two digits are 11 to 13: 21 gives "21st",
// while 111 leaves 11 and gives "111th".
std::string ordinal(std::size_t n) {
  const std::size_t tens = n % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

// The link itself, from standard input for "-" or from a file for "@FILE"; white space around it
// (the newline at the end of a file) is not part of it.
std::string linkText(const std::string& value, std::istream& in) {
  // Any other value is the link itself. "@-" becomes "-" below and so reads standard input too.
  if (value != "-" && !value.starts_with('@')) return value;
  std::string text = readInput(value == "-" ? value : value.substr(1), in);
  const char* space = " \t\r\n";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) throw InputError("no receipt link given");
  // The end is cut first, while `first` still counts from the original start: for " ab\n" it cuts
  // from index 3, then drops 1 character and leaves "ab". A visible character is known to exist,
  // so the search can't fail.
  text.erase(text.find_last_not_of(space) + 1);
  text.erase(0, first);
  return text;
}

int verifyLink(const Options& o, std::istream& in, std::ostream& out) {
  const std::string link = linkText(*o.link, in);
  const std::size_t hash = link.find('#');
  if (hash == std::string::npos) throw InputError("not a receipt link (no #receipt= fragment)");
  // What precedes the first '#' is dropped and the '#' kept, so a full URL and a bare fragment
  // decode alike.
  const DecodedLink decoded = decodeReceiptLink(std::string_view(link).substr(hash));
  if (decoded.reading == LinkReading::NotAReceipt) {
    throw InputError("not a receipt link (no #receipt= fragment)");
  }
  // Tested before the general unreadable case, so that the message about length wins when both
  // apply.
  if (decoded.tooLong) {
    throw InputError(
        "This receipt link can't be read: its receipt text is longer than 4,000,000 characters.");
  }
  if (decoded.reading == LinkReading::Unreadable) {
    throw InputError("This receipt link can't be read. Open it again from the draw.");
  }
  const RowCheck check = checkReceiptRows(decoded.bundle);
  if (o.json) {
    std::string json = verdictJson(check.verdict);
    // Reopens the verdict's object by removing its closing brace, so that "rows" becomes one more
    // member; the "]}" at the end closes it again. This relies on verdictJson ending in '}' with
    // at least one member before it.
    json.pop_back();
    json.append(",\"rows\":[");
    for (std::size_t k = 0; k < check.rows.size(); ++k) {
      const DrawnRow& row = check.rows[k];
      if (k > 0) json.push_back(',');
      // Positions and row indexes count from 0 in JSON, whereas the text output below adds 1 to
      // both: position 0 with rowIndex 4 is shown as "1st · Row 5".
      json.append("{\"position\":" + std::to_string(k) + ",\"id\":");
      appendJsonString(json, row.id);
      json.append(",\"rowIndex\":");
      json.append(row.rowIndex ? std::to_string(*row.rowIndex) : "null");
      json.append(",\"cells\":[");
      for (std::size_t c = 0; c < row.cells.size(); ++c) {
        if (c > 0) json.push_back(',');
        appendJsonString(json, row.cells[c]);
      }
      json.append(row.mismatched ? "],\"mismatched\":true}" : "],\"mismatched\":false}");
    }
    json.append("]}");
    out << json << '\n';
    return check.verdict.valid ? 0 : 1;
  }
  const DrawRecord& record = decoded.bundle.record;
  out << "Check a receipt\n";
  out << "Commitment " << displayText(record.commitment.substr(0, 24)) << "…\n";
  for (std::size_t k = 0; k < check.rows.size(); ++k) {
    const DrawnRow& row = check.rows[k];
    out << ordinal(k + 1) << " · ";
    if (row.rowIndex) {
      out << "Row " << *row.rowIndex + 1;
      for (const std::string& cell : row.cells) out << " · " << displayText(cell);
    } else {
      out << "\"" << displayText(row.id) << "\" is not one of the rows";
    }
    if (row.mismatched) out << "  ✗ does not match";
    out << '\n';
  }
  if (check.verdict.valid) {
    out << "Every row matches this receipt\n";
    if (record.assurance == "receipt") {
      out << "This proves these rows came from this draw. It can't show whether other draws were "
             "made first.\n";
    }
  } else {
    out << "This receipt does not match these rows\n";
  }
  printChecks(check.verdict, out);
  return check.verdict.valid ? 0 : 1;
}

// Splits a stream into lines of at most kMaxInputBytes each. A line that lies whole in the read
// buffer is handed out where it lies, without a copy; the buffer keeps kReadPadding bytes of room
// after its data for the reader.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in), buffer_(kChunk + kReadPadding) {}

  // The next line, valid until the next call and followed by kReadPadding readable bytes; false
  // at the end of the input.
  bool next(std::string_view& line) {
    if (pos_ < size_) {
      const char* start = buffer_.data() + pos_;
      // Such a line is no longer than the 1 MiB buffer, so the size limit needs no test here. An
      // empty line is handed out as an empty view, not skipped.
      if (const auto* nl = static_cast<const char*>(std::memchr(start, '\n', size_ - pos_))) {
        line = std::string_view(start, static_cast<std::size_t>(nl - start));
        pos_ += line.size() + 1;
        return true;
      }
    }
    // The line goes on past the buffer: gathered into a string of its own.
    owned_.clear();
    // Tells an unfinished last line from the end of the input: a text that ends in a newline
    // yields no extra empty line.
    bool any = false;
    for (;;) {
      if (pos_ == size_) {
        in_.read(buffer_.data(), static_cast<std::streamsize>(kChunk));
        size_ = static_cast<std::size_t>(in_.gcount());
        pos_ = 0;
        // Nothing more can be read, so whatever was gathered is the last line, without its
        // newline.
        if (size_ == 0) {
          if (skipping_) {
            skipping_ = false;
            throw InputError("a line is larger than 64 MiB");
          }
          if (!any) return false;
          line = withPadding();
          return true;
        }
      }
      any = true;
      const char* start = buffer_.data() + pos_;
      const auto* nl = static_cast<const char*>(std::memchr(start, '\n', size_ - pos_));
      const std::size_t take = nl ? static_cast<std::size_t>(nl - start) : size_ - pos_;
      // An oversized line is no longer stored but still consumed up to its newline. The error is
      // thrown only then, so the next call starts at the following line and a batch can go on.
      if (owned_.size() + take > kMaxInputBytes) {
        skipping_ = true;
        owned_.clear();
      }
      if (!skipping_) owned_.append(start, take);
      pos_ += take;
      if (nl) {
        ++pos_;
        if (skipping_) {
          // Reset before throwing, or the next line gathered here would be discarded as well.
          skipping_ = false;
          throw InputError("a line is larger than 64 MiB");
        }
        line = withPadding();
        return true;
      }
    }
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  std::string_view withPadding() {
    // Reserves room past the end without changing the line's length; the view lasts until owned_
    // is next cleared.
    owned_.reserve(owned_.size() + kReadPadding);
    return owned_;
  }

  std::istream& in_;
  // Never resized after construction, so a view into it holds until the next refill overwrites the
  // data.
  std::vector<char> buffer_;
  // The bytes from pos_ up to size_ are unread; when the two are equal the buffer is refilled.
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  std::string owned_;
  bool skipping_ = false;
};

// One JSON verdict per line of {"record":…,"inputs":…,"commitment":…}; a line that cannot be read
// gets {"error":…}. Used by the cross-check and the benchmark.
int verifyBatch(const Options& o, std::istream& in, std::ostream& out) {
  // Owns the file for the whole run, since `source` and the LineReader merely refer to it.
  std::unique_ptr<std::ifstream> file;
  std::istream* source = &in;
  if (*o.batch != "-") {
    file = std::make_unique<std::ifstream>(*o.batch, std::ios::binary);
    if (!*file) throw InputError("cannot open " + *o.batch);
    source = file.get();
  }
  int status = 0;
  LineReader lines(*source);
  CaseReader reader;
  // Declared outside the loop so that their strings and lists are reused from line to line.
  BatchCase c;
  RecordVerdict verdict;
  std::string_view line;
  // Verdicts gather here and leave in large writes.
  std::string pending;
  constexpr std::size_t kWriteAt = std::size_t{1} << 16;
  for (;;) {
    // Where this line's output begins; on an error the text is cut back to here, so a partly
    // written verdict never precedes the error object.
    const std::size_t start = pending.size();
    try {
      if (!lines.next(line)) break;
      reader.batchCaseInPlace(line, c);
      verifyCaseInto(verdict, c.record, c.inputs, c.commitment);
      appendVerdictJson(pending, verdict);
      // The worst status wins: an invalid record after an unreadable line keeps 2, as max(2, 1) is
      // 2.
      if (!verdict.valid) status = std::max(status, 1);
    } catch (const InputError& e) {
      pending.resize(start);
      pending.append("{\"error\":");
      appendJsonString(pending, e.what());
      pending.push_back('}');
      status = 2;
    }
    // Reached after a verdict and after an error alike, so output line k answers input line k.
    pending.push_back('\n');
    if (pending.size() >= kWriteAt) {
      out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
      pending.clear();
    }
  }
  out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
  // To LineReader a failed read looks like the end of the input, so the stream is asked
  // afterwards. Verdicts already written stay written, but the run ends with status 2.
  if (source->bad()) throw InputError("cannot read " + *o.batch);
  return status;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
  try {
    const Options o = parseArgs(args);
    if (o.help) {
      out << kUsage;
      return 0;
    }
    // parseArgs let exactly one mode through, so the order of these tests doesn't matter and the
    // last line can count on a record.
    if (o.link) return verifyLink(o, in, out);
    if (o.batch) return verifyBatch(o, in, out);
    if (o.announcement) return verifyAnnouncement(o, in, out);
    return verifyRecordFile(o, in, out);
  } catch (const UsageError& e) {
    err << "turnaki-verify: " << e.what() << " (see --help)\n";
    return 2;
  } catch (const InputError& e) {
    err << "turnaki-verify: " << displayText(e.what()) << '\n';
    // Handlers are tried in order, so the one for std::exception must stay last or it would take
    // std::bad_alloc and UsageError from their own.
    return 2;
  } catch (const std::bad_alloc&) {
    err << "turnaki-verify: out of memory\n";
    return 2;
  } catch (const std::exception& e) {
    err << "turnaki-verify: " << displayText(e.what()) << '\n';
    return 2;
  }
}

}  // namespace turnaki
