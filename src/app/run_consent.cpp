#include "app/run_consent.h"

#include "app/consent_box.h"
#include "app/event_log.h"
#include "app/px_runtime_app.h"
#include "platform/menu_world.h"
#include "platform/special_folders.h"

RunConsent::RunConsent(const PlayerOptions& options, bool nobodyToAsk, MenuMemory& memory, EventLog& log,
                       std::function<QWidget*()> boxOwner) {
    MenuConsent& consent = MenuConsent::Instance();
    consent.Reset();
    ForgetGrantedFiles();
    if (options.trust) {
        consent.SetPolicy(ConsentPolicy::Trust);
    } else if (options.untrusted || nobodyToAsk) {
        consent.SetPolicy(ConsentPolicy::Deny);
    } else {
        consent.SetMemory(&memory);
        consent.SetAsker([boxOwner = std::move(boxOwner)](MenuReach, const std::string& question) {
            return AskForConsent(boxOwner(), question);
        });
    }
    consent.SetReport([&log](const PermissionRecord& record) { log.Permission(record); });
    SpecialFolders::SetMenuDataFile(memory.DataFile());
}

RunConsent::~RunConsent() {
    MenuConsent::Instance().Reset();
    ForgetGrantedFiles();
    SpecialFolders::SetMenuDataFile("");
}
