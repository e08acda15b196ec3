/*
 * Plays a scripted user against the program and records what it shows and prints. The typing calls
 * queue steps; WaitForInput moves a step's keys into the typed queue, and Poll takes them out one
 * by one, giving an empty string when none waits. Printer calls for port 1 grow one buffer, whose
 * length at the moment places each mark and job end.
 */
#include "platform/headless.h"

namespace platform {

void HeadlessDisplay::Present(const VideoState& video, bool urgent)
{
    if (!urgent) {
        return;
    }
    ++presents;
    lastPresented = video;
}

void ScriptedKeyboard::Type(const std::vector<std::string>& keys)
{
    for (const auto& key : keys) {
        steps_.push_back(Step{nullptr, {key}});
    }
}

void ScriptedKeyboard::TypeText(const std::string& text)
{
    for (char ch : text) {
        steps_.push_back(Step{nullptr, {std::string(1, ch)}});
    }
}

void ScriptedKeyboard::TypeAhead(const std::vector<std::string>& keys)
{
    steps_.push_back(Step{nullptr, keys});
}

void ScriptedKeyboard::Check(std::function<void()> check)
{
    steps_.push_back(Step{std::move(check), {}});
}

std::string ScriptedKeyboard::Poll()
{
    if (typed_.empty()) {
        return {};
    }
    std::string key = typed_.front();
    typed_.pop_front();
    return key;
}

void ScriptedKeyboard::WaitForInput(int /*timeoutMs*/)
{
    ++waits_;
    if (!typed_.empty() || hungUp_) {
        return;
    }
    // Steps without keys are passed over until one types something, so checks at the script's end
    // all run in the wait that hangs up.
    while (!steps_.empty() && typed_.empty()) {
        Step step = std::move(steps_.front());
        // The step leaves the queue before its check runs, so the check may add steps itself.
        steps_.pop_front();
        if (step.check) {
            step.check();
        }
        for (auto& key : step.keys) {
            typed_.push_back(std::move(key));
        }
    }
    if (typed_.empty()) {
        hungUp_ = true;
    }
}

PrinterStatus CapturedPrinter::Status(int /*port*/)
{
    bool now = ready;
    if (!readyAnswers.empty()) {
        now = readyAnswers.front();
        readyAnswers.pop_front();
    }
    PrinterStatus status;
    status.selected = now;
    status.timeOut = !now;
    return status;
}

void CapturedPrinter::Mark(int port, const PrintMark& mark)
{
    if (port == 1) {
        marks.emplace_back(output.size(), mark);
    }
}

bool CapturedPrinter::Write(int port, const std::string& bytes)
{
    if (port == 1) {
        output += bytes;
    }
    return true;
}

bool CapturedPrinter::EndJob(int port)
{
    if (port == 1) {
        jobEnds.push_back(output.size());
    }
    return true;
}

} // namespace platform
