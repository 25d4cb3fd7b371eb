// The recipe job: every picture through the recipe's steps in one pass (one decode, one encode, no
// intermediate file), named by its template, in the job frame that the specified jobs run in (the
// checks, the overwrite protocol, the lines, the shares, the memory budget, the preview).
#pragma once

#include <QString>
#include <optional>

#include "Recipe.h"
#include "jobs/JobValues.h"
#include "jobs/Jobs.h"

namespace vorlanta::recipes {

struct RecipeValues {
  enum class Field { OutputFolder };
  Recipe recipe;
  jobs::OutputValues output;  // the output folder; the recipe's template names the files
};

// Makes the recipe's relative paths (a watermark picture) absolute against folder: the one of the
// recipe's file, so that a recipe runs the same from wherever it is started.
void ResolvePaths(Recipe& recipe, const QString& folder);

// The output of source in folder (ending in a separator): the template's name with the output
// type's extension, or the source's own for "same". Nothing when the name would leave the folder
// or cannot be made.
std::optional<QString> RecipeOutputPath(const Recipe& recipe, const QString& folder, const QString& source,
                                        qint64 number);

// One picture through the recipe into output. A recipe of one step that a specified job does
// (or of none) is that job's own render, so its output is that job's byte for byte.
imaging::Outcome RenderRecipe(const imaging::RunContext& run, const Recipe& recipe, const QString& source,
                              const QString& output, bool allowOverwrite);

// The run's choices with the recipe's made: its metadata choices and its quality.
jobs::RunOptions WithRecipeChoices(const Recipe& recipe, jobs::RunOptions options);

jobs::JobOutcome RunRecipeJob(const jobs::SourceList& list, RecipeValues& values, jobs::JobUi& ui,
                              const jobs::RunOptions& options = {});

}  // namespace vorlanta::recipes
