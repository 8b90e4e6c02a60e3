// The suggested variants in the window: made on a worker after each search (or by
// the command), shown in the grid's column and pre-selected in the variant list, and
// written only when the user confirms them, as a replacement.
#include "app/background_work.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/homographs/suggest.h"
#include "document/document_model.h"
#include "document/document_view.h"
#include "homographs/homographs_controller.h"
#include "models/found_table_model.h"

#include <QListWidget>

namespace akc::gui {

namespace {

// What the confirming worker hands back: the text edits with their counts, and the table copy
// whose records were changed along with them. The two belong together, since applyReplacement
// takes the edits and the table of one run.
struct ConfirmOutcome {
    akc::ReplaceCommandResult result;
    akc::FoundTable table;
};

// "Подсказки: уверенно 3, вероятно 5, нет подсказки 2."
std::string suggestionSummary(const std::vector<akc::Suggestion>& suggestions) {
    // A level counts only with a variant above 0, and the rest falls to none, so the three counts
    // add up to the number of suggestions. Variant 2 at Sure, variant 1 at Likely and variant 0 at
    // Sure give 1, 1 and 1.
    std::size_t sure = 0, likely = 0, none = 0;
    for (const auto& s : suggestions) {
        if (s.variant > 0 && s.level == akc::SuggestionLevel::Sure)
            ++sure;
        else if (s.variant > 0 && s.level == akc::SuggestionLevel::Likely)
            ++likely;
        else
            ++none;
    }
    return "Подсказки: уверенно " + std::to_string(sure) + ", вероятно " + std::to_string(likely) +
           ", нет подсказки " + std::to_string(none) + ".";
}

} // namespace

void HomographsController::SuggestMenuItemClick() {
    if (m_services.work().busy() || m_table.totalCount() == 0)
        return;
    // Read at the first call that finds records. The flag marks it done, not the content, so forms
    // that came out empty are not read again after each search.
    if (!m_stressedFormsLoaded) {
        m_stressedForms = akc::loadStressedForms(utf8(dataFolder()));
        m_stressedFormsLoaded = true;
    }
    // The worker reads the dictionary and the forms in place: nothing changes them
    // while the window is busy.
    const akc::HomographDictionary* dict = &Homographs;
    const akc::StressedForms* forms = &m_stressedForms;
    // One shared copy serves twice: the worker reads it, and the finishing step compares the table
    // with it. Suggestions are matched to records by position, so record i must still be the one
    // suggestion i was made for.
    auto records = std::make_shared<const std::vector<akc::FoundRecord>>(m_table.allRecords());
    const int contextWords = m_services.options().values().contextWords;
    m_services.work().run<akc::SuggestionRun>(
        [dict, forms, records, contextWords, text = m_view.model().textSnapshot()](akc::Progress& progress) {
            return akc::suggestVariants(*dict, *forms, *text, *records, true, contextWords,
                                        akc::ApertiumAnalyser(akc::defaultApertiumSetup()), progress);
        },
        [this, records](akc::SuggestionRun run) {
            const QString searchStatus = qs(SearchStatusText);
            // Puts the search's own line in front. SearchStatusText is only read here, so
            // repeating the command does not pile up summaries.
            const auto withSearch = [&](const std::string& s) {
                return searchStatus.isEmpty() ? qs(s) : searchStatus + u' ' + qs(s);
            };
            // A stopped run leaves before anything is stored: the suggestions already in the table
            // and the earlier reason for their absence stay.
            if (run.cancelled) {
                m_services.setStatusText(withSearch("Подсказки прерваны."));
                return;
            }
            // The table is the one the suggestions were made for (nothing changes it
            // while the window is busy; a check costs nothing).
            const auto& now = m_table.allRecords();
            if (now.size() != records->size() ||
                !std::equal(now.begin(), now.end(), records->begin(),
                            [](const auto& a, const auto& b) { return a.omograph == b.omograph; }))
                return;
            // Stored even when empty: that clears the reason an earlier run left, which the
            // confirming commands would otherwise show in place of their own message.
            m_suggestionsUnavailable = qs(run.unavailable);
            m_tableModel->setSuggestionsUnavailable(m_suggestionsUnavailable);
            if (!run.unavailable.empty()) {
                m_services.setStatusText(withSearch(run.unavailable));
                return;
            }
            // Each element passed on holds a value, even for variant 0, so the presence of a
            // suggestion does not yet mean there is a variant to write.
            std::vector<std::optional<akc::Suggestion>> suggestions(run.suggestions.begin(),
                                                                    run.suggestions.end());
            m_table.setSuggestions(suggestions);
            m_services.setStatusText(withSearch(suggestionSummary(run.suggestions)));
        });
}

// The flag alone is not enough: it speaks of the record the list was filled for, and the table may
// have moved to another one since.
bool HomographsController::userPickShowsCurrent() const {
    return m_variantPickedByUser && variantListShowsCurrent();
}

void HomographsController::ConfirmSuggestionExecute() {
    if (!pageActive() || !m_table.hasCurrent() || m_services.work().busy())
        return;
    // The user's own pick for this record wins over the suggestion.
    if (userPickShowsCurrent()) {
        const QListWidget* list = m_page.OmographList;
        // A QListWidget can keep a current row with nothing selected, so the selection decides and
        // -1 stands for no choice.
        runReplacement(akc::ReplaceMode::UnderCursor,
                       list->selectedItems().isEmpty() ? -1 : list->currentRow());
        return;
    }
    const akc::FoundRecord& r = m_table.current();
    if (!r.suggestion || r.suggestion->variant <= 0) {
        m_services.setStatusText(m_suggestionsUnavailable.isEmpty()
                                     ? QStringLiteral("Для этой записи подсказки нет.")
                                     : m_suggestionsUnavailable);
        return;
    }
    // The variant number is used as a row of OmographList, so the list has to belong to this
    // record before its count is a meaningful bound. With 3 rows, variants 1 and 2 go on and 3
    // ends the command without a replacement.
    if (!variantListShowsCurrent())
        fillOmographListForCurrent();
    if (r.suggestion->variant >= m_page.OmographList->count())
        return;
    runReplacement(akc::ReplaceMode::UnderCursor, r.suggestion->variant);
}

void HomographsController::ConfirmHomographSuggestionsClick() {
    if (!pageActive() || !m_table.hasCurrent() || m_services.work().busy())
        return;
    confirmSuggestions(m_table.current().omograph, akc::SuggestionLevel::Likely);
}

void HomographsController::ConfirmSureSuggestionsClick() {
    if (!pageActive() || !m_table.hasCurrent() || m_services.work().busy())
        return;
    confirmSuggestions(std::string(), akc::SuggestionLevel::Sure);
}

void HomographsController::confirmSuggestions(const std::string& omograph, akc::SuggestionLevel minLevel) {
    // Holds its own copy of the homograph: the worker still needs it after this call, and so the
    // reference to the current record, has ended.
    akc::SuggestedRecords which;
    which.omograph = omograph;
    which.minLevel = minLevel;
    // A record whose variant the user has just picked is left to the user.
    if (userPickShowsCurrent())
        which.except = m_table.recordIndexOfRow(std::size_t(m_table.currentRow()));
    const akc::HomographDictionary* dict = &Homographs;
    // The replacement runs on a copy of the table, so a cancelled run is undone by simply dropping
    // the copy; m_table changes only through applyReplacement, together with the text.
    m_services.work().run<ConfirmOutcome>(
        [text = m_view.model().textSnapshot(), table = m_table.detachedCopy(), dict,
         which](akc::Progress& progress) mutable {
            ConfirmOutcome out{{}, std::move(table)};
            out.result = akc::ReplaceSuggested(*text, out.table, *dict, which, progress);
            return out;
        },
        [this](ConfirmOutcome out) {
            // Zero records means nothing to confirm only when the run was not stopped; a cancelled
            // run goes on to the common status line below.
            if (!out.result.cancelled && out.result.records == 0) {
                m_services.setStatusText(m_suggestionsUnavailable.isEmpty()
                                             ? QStringLiteral("Подсказок для подтверждения нет.")
                                             : m_suggestionsUnavailable);
                return;
            }
            if (!out.result.cancelled)
                applyReplacement(std::move(out.result.edits), std::move(out.table));
            m_services.setStatusText(qs(akc::replaceStatus(out.result)));
        });
}

} // namespace akc::gui
