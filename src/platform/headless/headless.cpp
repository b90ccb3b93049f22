/*
 * Feeds a program from a queue of script items and collects its printer bytes. poll_key() does
 * most of the work: it refills the empty queue from the reader, returns key text, and on the way
 * runs outputs and pictures or stores function keys for take_function_key().
 */
#include "platform/headless/headless.h"

namespace kalvero {

HeadlessPlatform::HeadlessPlatform(std::vector<ScriptItem> script, long trailing_empty_polls)
    : script_(script.begin(), script.end()), trailing_empty_polls_(trailing_empty_polls) {}

HeadlessPlatform::HeadlessPlatform(KeyScriptReader script, long trailing_empty_polls)
    : reader_(std::move(script)), trailing_empty_polls_(trailing_empty_polls) {}

void HeadlessPlatform::append(const std::vector<ScriptItem>& items) {
    script_.insert(script_.end(), items.begin(), items.end());
    // New items restart the allowance of trailing empty polls.
    empty_polls_after_script_ = 0;
}

std::string HeadlessPlatform::poll_key() {
    ++poll_count;
    // Function keys, outputs and pictures are taken by the same poll, which goes on to the next
    // token.
    for (;;) {
        // The reader is asked only when the queue is empty, so appended items come before the rest
        // of its script.
        if (script_.empty() && reader_) {
            if (std::optional<ScriptItem> item = reader_->next())
                script_.push_back(std::move(*item));
        }
        if (script_.empty()) break;
        if (ScriptItem& front = script_.front(); front.kind == ScriptItem::Kind::idle) {
            // The item stays in front while it counts down: an idle of 3 answers three polls and
            // goes with the third.
            if (--front.idle_polls <= 0) script_.pop_front();
            return {};
        }
        ScriptItem item = std::move(script_.front());
        // Removed before it is acted on, so that an output handler may append items.
        script_.pop_front();
        switch (item.kind) {
            case ScriptItem::Kind::key:
                return item.key;
            case ScriptItem::Kind::idle:
                return {};
            case ScriptItem::Kind::function_key:
                pending_function_keys_.push_back(item.function_key);
                break;
            case ScriptItem::Kind::output:
                if (on_output) on_output(item.output, item.path);
                break;
            case ScriptItem::Kind::picture:
                take_picture();
                break;
        }
    }
    // With an allowance of 2000, the 2001st empty poll throws; scripted idles do not count.
    if (++empty_polls_after_script_ > trailing_empty_polls_) throw ProgramExit{0};
    return {};
}

int HeadlessPlatform::take_function_key() {
    if (pending_function_keys_.empty()) return 0;
    const int k = pending_function_keys_.front();
    pending_function_keys_.pop_front();
    return k;
}

void HeadlessPlatform::printer_write(std::span<const std::uint8_t> bytes) {
    printed.insert(printed.end(), bytes.begin(), bytes.end());
    if (printer_sink) printer_sink->write(bytes);
}

bool HeadlessPlatform::end_print_job() {
    // Without a sink there is no job to lose, so this counts as success.
    if (!printer_sink || end_job_reporting(*printer_sink)) return true;
    ++lost_print_jobs;
    return false;
}

}  // namespace kalvero
