#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/headless/key_script.h"
#include "platform/printer/printer_sink.h"

namespace kalvero {

// The scripted front end: keys come from a key script, one per poll; beeps and waits are
// only counted; printed bytes are collected (and also sent to `printer_sink` when there is
// one). Once the script is used up and
// `trailing_empty_polls` more polls came back empty, poll_key throws ProgramExit{0}.
class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(std::vector<ScriptItem> script = {},
                              long trailing_empty_polls = 2000);
    // A script read item by item as the polls reach it (checked beforehand by the caller).
    explicit HeadlessPlatform(KeyScriptReader script, long trailing_empty_polls = 2000);

    void append(const std::vector<ScriptItem>& items);
    [[nodiscard]] bool script_used_up() {
        return script_.empty() && (!reader_ || reader_->at_end());
    }

    Screen& screen() override { return screen_; }
    std::string poll_key() override;
    int take_function_key() override;
    void set_key_repeat(int rate_code) override { key_repeat_codes.push_back(rate_code); }
    void printer_write(std::span<const std::uint8_t> bytes) override;
    bool end_print_job() override;

    // Called when the poll reaches a <Shot:>, <Text:> or <State:> token.
    std::function<void(OutputKind, const std::string& path)> on_output;

    std::vector<std::uint8_t> printed;
    std::unique_ptr<PrinterSink> printer_sink;
    std::uint64_t lost_print_jobs = 0;
    std::vector<int> key_repeat_codes;
    std::uint64_t poll_count = 0;

  protected:
    void do_beep() override {}
    void do_wait_seconds(int) override {}

  private:
    Screen screen_;
    std::deque<ScriptItem> script_;
    std::optional<KeyScriptReader> reader_;  // read on when script_ runs dry
    std::deque<int> pending_function_keys_;
    long trailing_empty_polls_;
    long empty_polls_after_script_ = 0;
};

}  // namespace kalvero
