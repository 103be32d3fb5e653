/*
 * Drives the verifier's command line as its users do and checks the exit status, standard output
 * and standard error it gives back. Most runs stay in the test process: the fixture writes
 * records, inputs or links to a temporary directory, and run() hands runCli the arguments along
 * with string streams in place of the standard ones. Records are made by the project's own draw
 * code from fixed witnesses, so a test can alter one part and know which check has to fail. The
 * statuses keep one meaning throughout: 0 for a valid draw, 1 for a draw that was checked and
 * failed, 2 for input or usage that could not be handled. Two tests also start the built
 * executable through the shell.
 */
#include "cli.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "js_value.hpp"
#include "json_reader.hpp"
#include "receipt_link.hpp"
#include "support.hpp"
#include "text.hpp"

namespace turnaki {
namespace {

namespace fs = std::filesystem;

struct Result {
  // What runCli returned: 0 valid, 1 a check failed, 2 unreadable input or wrong usage.
  int status;
  std::string out;
  std::string err;
};

// Gives each test its own directory, made before the body runs and deleted afterwards, even when
// an ASSERT ends the body early.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test's name
    // keeps the tests of this suite apart, so fixed file names such as record.json cannot collide.
    dir_ = fs::temp_directory_path() /
           ("turnaki-verify-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the bytes unchanged (binary mode) and returns the path as a string ready for an
  // argument list. The temporary stream is destroyed at the end of its statement, so the file is
  // flushed and closed before the path is used. Writing the same name again replaces the content,
  // which PaddedRecordsAreDecided relies on in its loop.
  std::string write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Runs the command line in this process, with `input` as its standard input. By default that is
  // empty, so a command that reads "-" meets the end of input at once instead of waiting.
  static Result run(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, in, out, err);
    return {status, out.str(), err.str()};
  }

  fs::path dir_;
};

// A winners draw over entries with a lone surrogate, an emoji and a weight of 1e-7, as the front
// end writes its record and inputs (JSON.stringify escapes the lone surrogate).
const std::string kInputs =
    R"({"entries":[{"id":"a","text":"Ann \ud800","weight":2.5,"enabled":true},)"
    R"({"id":"b","text":"Bo 😀","weight":1e-7,"enabled":true},)"
    R"({"id":"c","text":"Cy","weight":1,"enabled":false},{"id":"d","text":"Di","enabled":true}],)"
    R"("options":{"weighted":true,"winnerCount":2,"allowRepeats":false}})";

// Draws from inputs parsed out of JSON text, so the record describes the values a reader of that
// text gets, lone surrogate included. The witness is always number 1: calls with the same inputs
// give the same draw, and a test that needs a foreign commitment has to use another witness.
DrawRecord recordForInputs(const std::string& inputsJson, std::string_view assurance = "receipt") {
  return test::recordFor(kWinnersDomain, parseReplayInputs(readJson(inputsJson)),
                         test::witnessOf(1), assurance);
}

// The last line that is not empty, without its newline. For "pass\nvalid\n" the last other
// character is at 9 and the newline before it at 4, so 5 characters are taken from 5: "valid".
// With a single line rfind gives npos, and the unsigned wraparound makes the start 0 and the
// length end + 1.
std::string lastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

TEST_F(Cli, ReplaysAValidDrawAndRefusesAnAlteredOne) {
  const DrawRecord record = recordForInputs(kInputs);
  const std::string recordPath = write("record.json", recordJson(record));
  const std::string inputsPath = write("inputs.json", kInputs);

  const Result ok = run({recordPath, "--inputs", inputsPath});
  EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
  EXPECT_EQ(lastLine(ok.out), "valid");
  EXPECT_NE(ok.out.find("pass  inputs match the record\n"), std::string::npos);
  EXPECT_NE(ok.out.find("pass  outcome replays from the witness\n"), std::string::npos);

  std::string altered = kInputs;
  // Changes Ann's weight, the first "2.5" in the text, and leaves the record as it was, so the
  // file still parses and the run ends with status 1 rather than 2.
  altered.replace(altered.find("2.5"), 3, "2.6");
  const Result bad = run({recordPath, "--inputs", write("altered.json", altered), "--json"});
  EXPECT_EQ(bad.status, 1);
  const Json verdict = Json::parse(bad.out);
  EXPECT_EQ(verdict["valid"], false);
  // The position depends on the mode: with inputs the third check compares them with the record,
  // while for a record alone, below, the third is the commitment check.
  EXPECT_EQ(verdict["checks"][2],
            Json::parse(R"({"name":"inputs match the record","passed":false,)"
                        R"("detail":"the entries or parameters differ from those drawn"})"));

  // The record alone gets the integrity checks; the record can come from standard input.
  const Result integrity = run({"-"}, recordJson(record));
  EXPECT_EQ(integrity.status, 0);
  EXPECT_EQ(integrity.out,
            "pass  record was produced by a compatible engine\npass  witness is well formed\n"
            "pass  commitment matches the witness\nvalid\n");
}

TEST_F(Cli, PublishedCommitment) {
  const DrawRecord record = recordForInputs(kInputs, "committed");
  const std::string recordPath = write("record.json", recordJson(record));
  const std::string inputsPath = write("inputs.json", kInputs);
  // A record that claims the "committed" assurance is not valid by itself: without the commitment
  // published beforehand the same files give status 1, and with it status 0.
  EXPECT_EQ(run({recordPath, "--inputs", inputsPath}).status, 1);
  const Result ok = run({recordPath, "--inputs", inputsPath, "--commitment", record.commitment});
  EXPECT_EQ(ok.status, 0);
  EXPECT_NE(ok.out.find("pass  witness matches the commitment published beforehand — this is "
                        "what proves the draw was not re-rolled\n"),
            std::string::npos);
  // A commitment that does not match, even one of the wrong length, is a failed check (1) and not
  // a usage error (2).
  EXPECT_EQ(run({recordPath, "--inputs", inputsPath, "--commitment", "00"}).status, 1);
  // --published-commitment is the same option; another draw's commitment fails check 5 alone.
  const std::string other = recordForInputs(kInputs).commitment;  // witness 1 as well: same bytes
  EXPECT_EQ(run({recordPath, "--inputs", inputsPath, "--published-commitment", other}).status, 0);
  // The same inputs drawn with witness 2, so the commitment is a real one that belongs to a
  // different witness.
  const std::string foreign = test::recordFor(kWinnersDomain, parseReplayInputs(readJson(kInputs)),
                                              test::witnessOf(2), "committed")
                                  .commitment;
  const Result refused =
      run({recordPath, "--inputs", inputsPath, "--published-commitment", foreign, "--json"});
  EXPECT_EQ(refused.status, 1);
  const Json checks = Json::parse(refused.out)["checks"];
  for (const Json& c : checks) {
    const bool fifth = c["name"] == "witness matches the commitment published beforehand";
    // Each check is compared, not just the failing one: the foreign commitment must leave the
    // other checks passing, because the record and its inputs are intact.
    EXPECT_EQ(c["passed"], !fifth) << c.dump();
  }
}

// An announced draw as the server gives it: the record, its inputs and the commitment published
// before the draw, checked in one go.
TEST_F(Cli, AnnouncementJson) {
  const DrawRecord record = recordForInputs(kInputs, "committed");
  // The commitment is a parameter because it stands beside the record, not inside it: a test can
  // publish a different one while the record keeps its own.
  const auto announcement = [&](const std::string& commitment) {
    return R"({"id":"k3v9xq2mpt7a","domain":"turnaki/winners/v1","commitment":")" + commitment +
           R"(","winnerCount":2,"record":)" + recordJson(record) + R"(,"inputs":)" + kInputs + "}";
  };
  const Result ok = run({"--announcement", write("a.json", announcement(record.commitment))});
  EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
  EXPECT_NE(ok.out.find("pass  witness matches the commitment published beforehand"),
            std::string::npos);
  EXPECT_EQ(lastLine(ok.out), "valid");

  // Has the length of a real commitment, 64 hex digits, so the run fails on the comparison (status
  // 1) and not on its form.
  const std::string foreign(64, 'a');
  const Result bad = run({"--announcement", "-"}, announcement(foreign));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("FAIL  witness matches the commitment published beforehand"),
            std::string::npos);

  // A draw that is announced but not yet revealed has no record to check, so it is reported as
  // status 2 with its own message, not as an invalid draw.
  const Result notYet =
      run({"--announcement", "-"},
          R"({"id":"k3v9xq2mpt7a","commitment":")" + record.commitment + R"(","revealedAt":null})");
  EXPECT_EQ(notYet.status, 2);
  EXPECT_NE(notYet.err.find("no published record yet"), std::string::npos);
  EXPECT_EQ(run({"--announcement", "-", "--inputs", "x.json"}, "{}").status, 2);
}

TEST_F(Cli, UnreadableInputAndWrongUsageExitWithStatusTwo) {
  const std::string record = write("record.json", recordJson(recordForInputs(kInputs)));
  const std::string bigPath = (dir_ / "big.json").string();
  {
    // Opening the stream creates the file, which resize_file needs to exist already. The block
    // closes the stream before the file is read.
    std::ofstream big(bigPath);
    fs::resize_file(bigPath, 100u << 20);  // 100 MB of zero bytes, sparse on disk
  }
  // Wrong usage comes first, then input that cannot be read. A commitment without --inputs is
  // refused as usage, though a wrong one given with them is a failed check. "-" cannot serve
  // twice, as there is one standard input. The 200,000 open brackets must end in an error and not
  // exhaust the stack, and \xC3\x28 is invalid UTF-8 because \xC3 needs a continuation byte after
  // it.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--json"},
      {record, "--bogus"},
      {record, "--inputs"},
      {record, "--commitment", "ab"},
      {record, record},
      {"--link", "#receipt=abc", "--inputs", record},
      {"-", "--inputs", "-"},
      {write("garbage.json", "{not json")},
      {write("array.json", "[1,2]")},
      {write("deep.json", std::string(200000, '['))},
      {write("utf8.json", "{\"engine\":\"\xC3\x28\"}")},
      {bigPath},
      {(dir_ / "missing.json").string()},
      {dir_.string()},
      {"--link", "https://example.test/verify"},
      {"--link", "#receipt=!!"},
  };
  for (const auto& args : cases) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args[0]);
    // Scripts can rely on this: a failure of this kind leaves standard output empty and writes
    // exactly one line, starting with the program's name, to standard error. rfind with position 0
    // tests the start of the text and nothing further in.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("turnaki-verify: ", 0), 0u) << r.err;
  }
}

TEST_F(Cli, ReceiptLink) {
  ReceiptBundle bundle;
  // Each row is a list of cells joined with length prefixes. Bo's empty second cell is there
  // because the output leaves empty cells out.
  bundle.inputs = {lengthPrefixedJoin({"Ann", "7"}), lengthPrefixedJoin({"Bo", ""}),
                   lengthPrefixedJoin({"Cy", "9"})};
  bundle.winnerCount = 2;
  ReplayInputs inputs;
  // The record has to be drawn from the same rows and winner count that the bundle carries, since
  // the verifier has just the link to replay from. A change to one of the two counts needs the
  // same change to the other.
  inputs.entries = rowCandidates(bundle.inputs);
  inputs.options.winnerCount = 2;
  bundle.record = test::recordFor(kWinnersDomain, inputs, test::witnessOf(3));
  const std::string link = "https://turnaki.example/verify" + encodeReceiptLink(bundle);

  const Result r = run({"--link", link});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Every row matches this receipt\n"), std::string::npos);
  // The outcome of a row draw holds row positions counted from 0, as decimal strings, while the
  // output counts from 1. An outcome of "2" is the row Cy, 9 and prints as "1st · Row 3 · Cy · 9";
  // "1" is Bo and prints as "1st · Row 2 · Bo", with no trailing separator.
  const std::size_t first = std::stoul(bundle.record.outcome[0]);
  const std::vector<std::string> cells = *splitLengthPrefixed(bundle.inputs[first]);
  std::string expected = "1st · Row " + std::to_string(first + 1) + " · " + cells[0];
  if (!cells[1].empty()) expected += " · " + cells[1];
  EXPECT_NE(r.out.find(expected + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(lastLine(r.out), "valid");

  // The same two winners in the other order: the order is part of the outcome, so both places must
  // be marked as mismatched, not merely the receipt as a whole.
  bundle.record.outcome = {bundle.record.outcome[1], bundle.record.outcome[0]};
  const Result swapped = run({"--link", encodeReceiptLink(bundle), "--json"});
  EXPECT_EQ(swapped.status, 1);
  const Json json = Json::parse(swapped.out);
  EXPECT_EQ(json["rows"][0]["mismatched"], true);
  EXPECT_EQ(json["rows"][1]["mismatched"], true);
}

// A row draw of 2,000 long rows whose link carries exactly `length` characters of receipt text
// (a multiple of 4, so that no base64 character is partial): the last row is padded to fit.
std::string receiptLinkOfLength(std::size_t length) {
  ReceiptBundle bundle;
  for (int i = 0; i < 2000; ++i)
    bundle.inputs.push_back("Row " + std::to_string(i) + " " + std::string(1400, 'x'));
  bundle.winnerCount = 3;
  // Draws again on each call, because the record depends on the rows and they change between the
  // two calls.
  const auto encode = [&] {
    ReplayInputs inputs;
    inputs.entries = rowCandidates(bundle.inputs);
    inputs.options.winnerCount = 3;
    bundle.record = test::recordFor(kWinnersDomain, inputs, test::witnessOf(5));
    return encodeReceiptLink(bundle);
  };
  // The first encoding is a measurement. substr(9) drops "#receipt=", and decoding the rest gives
  // the size of the JSON in bytes.
  const std::size_t jsonBytes = base64UrlDecode(encode().substr(9))->size();
  // Four base64 characters carry three bytes, so 4,000,000 characters need 3,000,000 bytes of
  // JSON, and each added 'x' is one byte there. The unpadded rows must stay below that size, or
  // the unsigned subtraction wraps. The padding also changes what is drawn from, so the caller
  // asserts the final length instead of assuming it.
  bundle.inputs.back().append(length / 4 * 3 - jsonBytes, 'x');
  return encode();
}

TEST_F(Cli, LongReceiptLinksFromStandardInputOrAFile) {
  // Exactly at the limit. It counts the receipt text alone: the address and the 9 characters of
  // "#receipt=" come on top, and the link is still accepted.
  const std::string link = receiptLinkOfLength(4'000'000);
  ASSERT_EQ(link.size(), 9 + 4'000'000u);
  const std::string url = "https://turnaki.example/verify" + link;

  // A newline at the end, and "\r\n" in the file below, must not count as part of the receipt, as
  // the text already fills the limit.
  const Result piped = run({"--link", "-"}, url + "\n");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(lastLine(piped.out), "valid");
  const std::string path = write("link.txt", url + "\r\n");
  // "@" before a path reads the link from that file, and "-" reads it from standard input.
  const Result filed = run({"--link", std::string("@").append(path), "--json"});
  EXPECT_EQ(filed.status, 0) << filed.err;
  EXPECT_EQ(Json::parse(filed.out)["valid"], true);
  // std::system returns a wait status, from which the exit code has to be extracted. A process
  // ended by a signal gives -1, which no expected status equals, so a crash cannot pass for a
  // refusal.
  const auto status = [](const std::string& command) {
    const int raw = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status(std::string(TURNAKI_VERIFY_EXE) + " --link - < " + path), 0);

  // One character more than the limit, 4,000,001, is refused with status 2 and a message that
  // names the limit.
  const Result tooLong = run({"--link", std::string("@").append(write("long.txt", url + "A"))});
  EXPECT_EQ(tooLong.status, 2);
  EXPECT_NE(tooLong.err.find("longer than 4,000,000 characters"), std::string::npos) << tooLong.err;
  // The blank input matters for "-", where nothing is left to read as a link; the other case fails
  // because its file does not exist.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--link",
                                 std::string("@").append((dir_ / "missing.txt").string())},
        std::vector<std::string>{"--link", "-"}}) {
    const Result r = run(args, " \n");
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.out, "");
  }
}

// Records padded to huge winner counts: each is decided (the time is the benchmark's business), a
// genuine one is valid, and an outcome beyond the limit is refused before anything is replayed.
TEST_F(Cli, PaddedRecordsAreDecided) {
  // Ids run e0, e1, e2 and so on, so a detail that begins "replaying gave e" fits whichever entry
  // the replay picks. Weights go round 1 to 7; without weighting the field stays unset.
  const auto entries = [](std::size_t n, bool weighted) {
    std::vector<DrawEntry> out;
    for (std::size_t i = 0; i < n; ++i) {
      out.push_back({std::string("e").append(std::to_string(i)),
                     std::string("Entry ").append(std::to_string(i)),
                     weighted ? std::optional<double>(1 + double(i % 7)) : std::nullopt, true});
    }
    return out;
  };
  // Writes ids and texts without escaping, which holds for the plain names entries() makes.
  // "enabled" is left out, so the genuine case is valid only if an entry without it counts as
  // enabled.
  const auto inputsJson = [](const ReplayInputs& inputs) {
    std::string json = R"({"entries":[)";
    for (std::size_t i = 0; i < inputs.entries.size(); ++i) {
      const DrawEntry& e = inputs.entries[i];
      if (i > 0) json.push_back(',');
      json += R"({"id":")" + e.id + R"(","text":")" + e.text + '"';
      if (e.weight) json += ",\"weight\":" + jsNumberToString(*e.weight);
      json.push_back('}');
    }
    const WinnerOptions& o = inputs.options;
    return json + R"(],"options":{"weighted":)" + (o.weighted ? "true" : "false") +
           R"(,"winnerCount":)" + jsNumberToString(o.winnerCount) + R"(,"allowRepeats":)" +
           (o.allowRepeats ? "true" : "false") + "}}";
  };
  struct Case {
    const char* name;
    ReplayInputs inputs;
    std::optional<std::size_t> padding;  // outcome of this many "e0"; none: the genuine outcome
    int status;
    std::string outcomeDetail;  // how the outcome check's detail begins; empty when it passes
    // The padding's first element: a lone-surrogate escape sends the text past simdjson as it
    // stands, through the rewrite.
    std::string first = "\"e0\"";
  };
  // The options are weighted, winner count and allow repeats, in that order. The two cases at the
  // limit still get a verdict (1), and one element more turns the same kind of record into refused
  // input (2). The billion-winner case must fail on the two counts alone, with one recorded result
  // against 1,000,000,000.
  const std::vector<Case> cases = {
      {"genuine 200,000 weighted winners with repeats",
       test::winnersInputs(entries(10'000, true), {true, 200'000, true}), std::nullopt, 0, ""},
      {"padded, weighted with repeats",
       test::winnersInputs(entries(10'000, true), {true, 200'000, true}), 200'000, 1,
       "replaying gave e"},
      {"padded, unweighted without repeats",
       test::winnersInputs(entries(200'000, false), {false, 200'000, false}), 200'000, 1,
       "replaying gave e"},
      {"padded, weighted without repeats",
       test::winnersInputs(entries(200'000, true), {true, 200'000, false}), 200'000, 1,
       "replaying gave e"},
      {"a billion winners asked for, one recorded",
       test::winnersInputs(entries(2, false), {false, 1e9, true}), 1, 1,
       "replaying gives 1000000000 results, the record holds 1"},
      {"outcome at the limit", test::winnersInputs(entries(2, false), {false, 4e6, true}),
       kMaxOutcomeElements, 1, "replaying gave e"},
      {"outcome beyond the limit", test::winnersInputs(entries(2, false), {false, 5e6, true}),
       kMaxOutcomeElements + 1, 2, ""},
      {"outcome at the limit, a lone surrogate first",
       test::winnersInputs(entries(2, false), {false, 4e6, true}), kMaxOutcomeElements, 1,
       "replaying gave e", R"("\ud800")"},
      {"outcome beyond the limit, a lone surrogate first",
       test::winnersInputs(entries(2, false), {false, 5e6, true}), kMaxOutcomeElements + 1, 2, "",
       R"("\ud800")"},
  };
  for (const Case& c : cases) {
    DrawRecord record;
    std::string recordText;
    // A padded record starts from a small two-entry draw, not from c.inputs, so nothing large is
    // drawn to build it. Other checks may therefore fail as well, and status 1 alone would not
    // show that the outcome was judged; the last check is looked up for that.
    if (c.padding) {
      record = test::recordFor(kWinnersDomain, test::winnersInputs(entries(2, false)),
                               test::witnessOf(9));
      record.outcome.clear();
      recordText = recordJson(record);
      std::string padded;
      padded.reserve(*c.padding * 5);
      for (std::size_t k = 0; k < *c.padding; ++k) padded += k > 0 ? ",\"e0\"" : c.first;
      // The outcome was cleared, so the array is empty, and 11 is the length of "outcome":[ with
      // its quotes: the padding lands between the brackets. An element takes 5 characters with its
      // comma, hence the reserve above.
      recordText.insert(recordText.find("\"outcome\":[") + 11, padded);
    } else {
      recordText = recordJson(test::recordFor(kWinnersDomain, c.inputs, test::witnessOf(9)));
    }
    const Result r = run({write("record.json", recordText), "--inputs",
                          write("inputs.json", inputsJson(c.inputs)), "--json"});
    ASSERT_EQ(r.status, c.status) << c.name << r.err;
    // Refused input has no verdict to parse, so the loop goes on after the message is checked.
    if (c.status == 2) {
      EXPECT_NE(r.err.find("more than 4,000,000 elements"), std::string::npos) << r.err;
      continue;
    }
    const Json verdict = Json::parse(r.out);
    const Json& outcome = verdict["checks"].back();
    EXPECT_EQ(outcome["name"], "outcome replays from the witness") << c.name;
    if (c.outcomeDetail.empty()) {
      EXPECT_EQ(outcome["passed"], true) << c.name;
    } else {
      EXPECT_EQ(outcome["passed"], false) << c.name;
      EXPECT_EQ(outcome["detail"].get<std::string>().rfind(c.outcomeDetail, 0), 0u) << c.name;
    }
  }
}

TEST_F(Cli, BatchWritesOneVerdictPerLine) {
  const DrawRecord record = recordForInputs(kInputs);
  DrawRecord shortened = record;
  // Has one winner fewer than the draw gives, while its inputs and witness still fit, so the
  // replay is what fails.
  shortened.outcome.pop_back();
  const std::string lines = "{\"record\":" + recordJson(record) + ",\"inputs\":" + kInputs +
                            "}\n{\"record\":" + recordJson(shortened) + ",\"inputs\":" + kInputs +
                            "}\nnot json\n{\"record\":" + recordJson(record) + "}\n";
  const Result r = run({"--batch", "-"}, lines);
  // One unreadable line makes the whole run end with 2, ahead of the merely invalid line, yet the
  // lines after it still get their verdicts.
  EXPECT_EQ(r.status, 2);
  std::istringstream out(r.out);
  std::vector<Json> verdicts;
  for (std::string line; std::getline(out, line);) verdicts.push_back(Json::parse(line));
  ASSERT_EQ(verdicts.size(), 4u);
  EXPECT_EQ(verdicts[0]["valid"], true);
  EXPECT_EQ(verdicts[0]["checks"].size(), 5u);
  EXPECT_EQ(verdicts[1]["valid"], false);
  EXPECT_EQ(verdicts[1]["checks"][4]["name"], "outcome replays from the witness");
  EXPECT_TRUE(verdicts[2].contains("error"));
  // Without inputs a line gets the three integrity checks, as a single record does.
  EXPECT_EQ(verdicts[3]["checks"].size(), 3u);
}

// Lines across the reader's 1 MiB chunks, an empty line, a line beyond 64 MiB and a last line
// without its newline each get their own verdict, in order.
TEST_F(Cli, BatchLinesAcrossReadChunks) {
  const std::string valid =
      "{\"record\":" + recordJson(recordForInputs(kInputs)) + ",\"inputs\":" + kInputs + "}";
  std::string lines;
  std::vector<bool> expectValid;
  for (int k = 0; k < 3000; ++k) {
    // Varying widths put the chunk boundaries at every kind of place in a line.
    lines += valid + std::string(static_cast<std::size_t>(k % 97), ' ') + "\n";
    expectValid.push_back(true);
    if (k == 1500) {
      lines += "\n";
      expectValid.push_back(false);
    }
  }
  // One byte over 64 MiB. A verdict is still expected for the line after it, so the reader has to
  // skip the rest of this one and find the next start.
  lines += std::string((std::size_t{64} << 20) + 1, ' ') + "\n";
  expectValid.push_back(false);
  lines += valid;
  expectValid.push_back(true);
  const Result r = run({"--batch", "-"}, lines);
  EXPECT_EQ(r.status, 2);
  std::istringstream out(r.out);
  std::size_t n = 0;
  for (std::string line; std::getline(out, line); ++n) {
    // Stops before expectValid is read out of range if there are too many verdicts; the count
    // after the loop catches too few. In all 3,003 are expected: 3,000 padded lines, the empty
    // one, the oversized one and the last.
    ASSERT_LT(n, expectValid.size());
    const Json verdict = Json::parse(line);
    // contains comes first because operator[] on a const Json needs the key to exist, and a line
    // that could not be read may not have one.
    EXPECT_EQ(verdict.contains("valid") && verdict["valid"] == true, expectValid[n]) << n;
  }
  EXPECT_EQ(n, expectValid.size());
  EXPECT_NE(r.out.find("a line is larger than 64 MiB"), std::string::npos);
}

// The built executable, with a real process exit status and standard input.
TEST_F(Cli, ExecutableExitStatus) {
  const DrawRecord record = recordForInputs(kInputs);
  const std::string recordPath = write("record.json", recordJson(record));
  const std::string inputsPath = write("inputs.json", kInputs);
  const std::string exe = TURNAKI_VERIFY_EXE;
  const auto status = [](const std::string& command) {
    const int raw = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status(exe + " " + recordPath + " --inputs " + inputsPath), 0);
  EXPECT_EQ(status(exe + " - --inputs " + inputsPath + " < " + recordPath), 0);
  std::string otherWitness = recordJson(record);
  // Swaps in another witness of the same 64 hex digits, so the record stays well formed and fails
  // its checks (1) instead of being unreadable (2).
  otherWitness.replace(otherWitness.find(record.witness), 64, toHex(test::witnessOf(2)));
  EXPECT_EQ(status(exe + " " + write("other.json", otherWitness) + " --inputs " + inputsPath), 1);
  EXPECT_EQ(status(exe + " --nope"), 2);
}

}  // namespace
}  // namespace turnaki
