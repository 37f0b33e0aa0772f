// ProgramRulesDlg: the settings page's list of profiles for programs
// (template 155): add a program with the open-file dialog or from the
// running programs, remove it, move it up or down (the first rule that
// matches wins), and choose each rule's profile and GPU. Every change is
// written to the store at once and handed to the main window's watch.
#pragma once

#include "plain_box.h"
#include "program_rules.h"

#include <functional>
#include <vector>

class ProgramRulesDlg : public PlainBox {
public:
    static constexpr int kTemplateId = 155;
    static constexpr int kList = 1101, kAddFile = 1102, kAddRunning = 1103, kRemove = 1104,
                         kUp = 1105, kDown = 1106, kProfile = 1107, kGpu = 1108;
    static constexpr const wchar_t* kTitle = L"Profiles for programs";

    // gpuCount: the GPUs a rule can name; changed runs after each stored change.
    ProgramRulesDlg(int gpuCount, std::function<void()> changed)
        : gpuCount_(gpuCount), changed_(std::move(changed)) {}

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void AddFromFile();
    void AddFromRunning();
    void Add(const std::wstring& program);
    void Remove();
    void Move(int by);
    void ChoiceChanged();
    // The list again, with item `select` selected (-1: none), and the choices
    // beside it showing the selected rule.
    void ShowRules(int select);
    void ShowChoices(const programrules::Rule& rule);
    int Selected() const;
    int ChosenProfile() const;
    int ChosenGpuNumber() const;
    void Store();

    int gpuCount_;
    std::function<void()> changed_;
    std::vector<programrules::Rule> rules_;
};
