/*
 * Adds a content check that loads the records of the crafting folder and reports rows that could
 * not work in play. Each record is tried as a Craft and as a Combine and goes to the matching rule
 * function; other types pass unreported. Findings are appended to the shared error list with the
 * file and a path to the row.
 */
#include "game/crafting/CraftingContentCheck.hpp"

#include <string>

#include "engine/ContentCheck.hpp"
#include "engine/ContentLibrary.hpp"
#include "game/crafting/Combine.hpp"
#include "game/crafting/Recipe.hpp"

namespace kep {
namespace {

constexpr const char* kFolder = "crafting";

void CheckCraft(const Craft& craft, const std::string& file, std::vector<DataError>& errors) {
    for (std::size_t r = 0; r < craft.Recipes.size(); ++r) {
        const Recipe& recipe = craft.Recipes[r];
        // Positions are zero-based: the first ingredient of the third recipe is reported at
        // /Recipes/2/Ingredients/0.
        const std::string at = "/Recipes/" + std::to_string(r);
        if (!recipe.Item || recipe.Quantity < 1)
            errors.push_back({file, at, "a recipe needs a product (Item) and a Quantity of 1 or more"});
        for (std::size_t i = 0; i < recipe.Ingredients.size(); ++i)
            if (!recipe.Ingredients[i].Item)
                errors.push_back({file, at + "/Ingredients/" + std::to_string(i),
                                  "an ingredient without an Item can never be there, so the recipe never crafts"});
    }
}

// Stops at the first incomplete row, since the rows behind it are unreachable anyway. With 5 rows
// and row 2 incomplete, the message counts 5 - 2 - 1 = 2 rows after it.
void CheckCombine(const Combine& combine, const std::string& file, std::vector<DataError>& errors) {
    const auto& rows = combine.CombineRecipes;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].Item1 && rows[r].Item2 && rows[r].Result) continue;
        errors.push_back({file, "/CombineRecipes/" + std::to_string(r),
                          "a row needs Item1, Item2 and Result; the table ends at this row, so it and the " +
                              std::to_string(rows.size() - r - 1) + " after it never combine"});
        return;
    }
}

}  // namespace

void AddCraftingContentChecks() {
    // The static initialiser runs once per process, so repeated calls do not add the check again
    // and double its errors.
    static const bool added = [] {
        AddContentCheck([](const Scene* scene, const std::string&, ContentLibrary& content,
                           std::vector<DataError>& errors) {
            // Records belong to no scene, so they are examined only when the check is called
            // without one.
            if (scene) return;
            for (const std::string& path : content.Assets().RecordPaths(kFolder)) {
                if (!content.Assets().Check(path).empty()) continue;  // reported by the record check itself
                const std::shared_ptr<const Asset> record = content.Assets().Load(path);
                const std::string shown = (content.Directory() / path).generic_string();
                if (const auto* craft = dynamic_cast<const Craft*>(record.get())) CheckCraft(*craft, shown, errors);
                if (const auto* combine = dynamic_cast<const Combine*>(record.get()))
                    CheckCombine(*combine, shown, errors);
            }
        });
        return true;
    }();
    (void)added;
}

}  // namespace kep
