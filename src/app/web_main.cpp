// The program's entry in a web page: no command line; the browser front end, then the
// program until the page goes away. The page's hook reads the state dump through it.

#include <memory>

#include "app/program_run.h"
#include "app/state_dump.h"
#include "platform/web/web_platform.h"
#include "state.h"

int main() {
    using namespace kalvero;
    State* running = nullptr;
    WebHooks hooks;
    hooks.state_json = [&running] {
        return running ? json_text(state_to_json(*running)) : std::string("null");
    };
    std::unique_ptr<Platform> platform = make_web_platform(std::move(hooks));
    auto state = std::make_unique<State>(*platform);
    running = state.get();
    return run_to_end(*state) ? 0 : 1;
}
