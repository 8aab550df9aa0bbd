#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

// What a menu asks for when it reaches out of its own world (its disc, its drive C:, the drives
// the user mapped): the user's files, starting a program, loading native code.
enum class MenuReach { Program, Files, Library };

// "program", "files" or "library", as the log writes them.
const char* MenuReachName(MenuReach reach);

// How a run answers such requests: the person at the screen decides, or everything is allowed
// (--trust), or everything is denied without a question (--untrusted, headless and replayed runs).
enum class ConsentPolicy { Ask, Trust, Deny };

// One request and how it was answered, for the log.
struct PermissionRecord {
    MenuReach kind;
    std::string detail;  // the command line, the path, the library
    bool allowed;
    bool remembered;  // the answer came from the menu's memory of an earlier run
};

// The person's answer to one question.
struct ConsentAnswer {
    bool allowed = false;
    bool remember = false;  // keep it for this menu, for later runs
};

// Where the answers a person asked to keep live: one menu's memory across runs.
class ConsentMemory {
public:
    virtual ~ConsentMemory() = default;
    // The kept answer for a request's scope, if there is one.
    virtual std::optional<bool> Recall(MenuReach kind, const std::string& scope) = 0;
    virtual void Keep(MenuReach kind, const std::string& scope, bool allowed) = 0;
};

// The run's one keeper of consent. Each scope (a drive of the user's files, a command line, a
// library) is asked about once per run; the answer holds for the rest of the run, and for later
// runs of the same menu when the person asked to remember it. Every request is reported.
class MenuConsent {
public:
    static MenuConsent& Instance();

    // The question shown to the person, in plain words.
    using Asker = std::function<ConsentAnswer(MenuReach kind, const std::string& question)>;
    using Report = std::function<void(const PermissionRecord&)>;

    void SetPolicy(ConsentPolicy policy);
    ConsentPolicy Policy() const;
    // Without an asker, a run that would ask denies.
    void SetAsker(Asker asker);
    // Not owned; null forgets nothing across runs.
    void SetMemory(ConsentMemory* memory);
    void SetReport(Report report);
    // Back to a fresh run: policy Ask, no asker, memory or report, no answers.
    void Reset();

    // Whether the menu may do what it asks. scope names what an answer covers; detail is what
    // the log and the question show.
    bool Allows(MenuReach kind, const std::string& scope, const std::string& detail);

    // The question for a request, as the box shows it.
    static std::string Question(MenuReach kind, const std::string& scope, const std::string& detail);

private:
    MenuConsent() = default;
    std::pair<bool, bool> Decide(MenuReach kind, const std::string& scope, const std::string& detail);

    mutable std::mutex mutex;
    // Held while a question is open, so that two threads never ask at once and the second one
    // finds the first one's answer.
    std::recursive_mutex asking;
    ConsentPolicy policy = ConsentPolicy::Ask;
    Asker asker;
    ConsentMemory* memory = nullptr;
    Report report;
    std::map<std::pair<MenuReach, std::string>, std::pair<bool, bool>> answers;  // this run's: allowed, remembered
};
