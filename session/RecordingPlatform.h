#pragma once
// A platform for tests: records every message, answers questions and input
// boxes from queues, and notes the end of the process instead of ending.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Platform.h"

namespace kestrel {

class RecordingPlatform final : public Platform {
public:
    struct Message {
        std::string text;
        std::string title;
        MessageIcon icon;
    };
    struct Question {
        std::string prompt;
        std::string title;
        std::string defaultText;
    };

    struct ChoiceAsked {
        std::string text;
        std::string title;
        std::vector<std::string> choices;
    };

    std::vector<Message> messages;
    std::vector<ChoiceAsked> choicesAsked;
    std::deque<std::size_t> choiceAnswers;  // none left: the last choice, as Escape gives
    std::vector<Question> questions;
    std::deque<std::string> answers;  // "" stands for a cancelled box
    std::function<void()> onMessage;  // runs as a message is shown, before it is answered
    int newInstances = 0;
    bool ended = false;
    int exitCode = -1;

    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        messages.push_back({text, title, icon});
        if (onMessage) onMessage();
    }
    std::size_t askChoice(const std::string& text, const std::string& title,
                          const std::vector<std::string>& choices) override {
        choicesAsked.push_back({text, title, choices});
        if (choiceAnswers.empty()) return choices.size() - 1;
        const std::size_t answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override {
        questions.push_back({prompt, title, defaultText});
        if (answers.empty()) return {};
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void endProcess(int code) override {
        ended = true;
        exitCode = code;
    }
    void startNewInstance() override { ++newInstances; }
    bool hasEnded() const override { return ended; }
};

}  // namespace kestrel
