/*
 * Turns recipe JSON into a Recipe and back. Reading goes down from the top object to the steps,
 * the output and the metadata, each wrapped in an Object that notes the keys it is asked for, so
 * that Done can refuse the rest once the reading is over. A refusal is thrown as Refused from any
 * depth and caught in ReadRecipe, which turns it into an empty result and a message. Writing
 * visits each step and builds the same keys from the same name tables, so a change to a key or a
 * step has to be made in both directions.
 */
#include "Recipe.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace vorlanta::recipes {
namespace {

// Past any picture the program decodes, yet far inside an int's arithmetic.
constexpr int kMaxSide = 1000000;
// A hundredfold enlargement; the five digits that ReadResize accepts for a percentage leave room
// for it.
constexpr int kMaxPercent = 10000;
constexpr int kMaxSteps = 100;

// Pairs a JSON word with an enum value or a flag held as an int, so that one table type serves all
// the choices.
struct Named {
  const char* key;
  int value;
};

// ReadResize looks up its keys here and ResizeModeKey writes from here, so a mode left out could
// be neither read nor written. The order is the one in which a refusal lists the choices.
const std::vector<Named> kResizeModes = {
    {"fit", int(ResizeMode::Fit)},
    {"cover", int(ResizeMode::Cover)},
    {"pad", int(ResizeMode::Pad)},
    {"stretch", int(ResizeMode::Stretch)},
    {"percent", int(ResizeMode::Percent)},
    {"long-edge", int(ResizeMode::LongEdge)},
    {"short-edge", int(ResizeMode::ShortEdge)},
    {"width", int(ResizeMode::Width)},
    {"height", int(ResizeMode::Height)},
};
const std::vector<Named> kSorts = {{"name", int(NameSort::Name)},
                                   {"date-taken", int(NameSort::DateTaken)},
                                   {"file-time", int(NameSort::FileTime)}};
const std::vector<Named> kOrigins = {{"bottom-right", int(Corner::BottomRight)},
                                     {"top-left", int(Corner::TopLeft)}};
// Here and in kColours 1 stands for the step's flag being true: the readers compare the choice
// with 1, and the writers turn the flag back into 1 or 0.
const std::vector<Named> kFlips = {{"horizontal", 1}, {"vertical", 0}};
const std::vector<Named> kColours = {{"srgb", 1}, {"keep", 0}};

// The reverse of Choice; a value that the table lacks gives an empty string.
QString KeyOf(const std::vector<Named>& names, int value) {
  for (const Named& named : names)
    if (named.value == value) return QLatin1String(named.key);
  return {};
}

QString Choices(const std::vector<Named>& names) {
  QStringList keys;
  for (const Named& named : names) keys << QLatin1String(named.key);
  return keys.join(QLatin1String(", "));
}

// The value as the file writes it, cut short where it is long.
QString Shown(const QJsonValue& value) {
  // A QJsonDocument takes only an array or an object at its top, so the value is wrapped in an
  // array and the brackets are cut off again: 90 becomes [90], then 90.
  QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
  text = text.mid(1, text.size() - 2);
  // 57 characters and the three dots make 60, the longest text that is shown.
  if (text.size() > 60) text = text.left(57) + QLatin1String("...");
  return text;
}

// A refusal ends the reading: the first bad key or value is the one reported.
struct Refused {
  QString text;
};

// Reads one object, knowing where it lies in the recipe, and refuses keys it does not know.
class Object {
 public:
  // The path is set before the check because Bad puts it into the message. A value that is no
  // object is thrown out here, so the other methods can count on object_ holding the real one.
  Object(const QJsonValue& value, QString path) : path_(std::move(path)) {
    if (!value.isObject()) Bad(value, QCoreApplication::translate("Recipe", "应为对象"));
    object_ = value.toObject();
  }

  // Inside "steps[0].resize" the key "fit" gives "steps[0].resize.fit"; at the top, where the path
  // is empty, the key stands alone.
  QString Path(const QString& key) const { return path_.isEmpty() ? key : path_ + QLatin1Char('.') + key; }
  const QString& Path() const { return path_; }
  // Does not mark the key as known: a key found this way must still be read through Value, or Done
  // refuses it.
  bool Has(const char* key) const { return object_.contains(QLatin1String(key)); }
  // Marks the key as known even when it is absent, in which case the result is undefined. The
  // typed readers below all go through here, which is what lets Done tell the keys that were read
  // from the others.
  QJsonValue Value(const char* key) {
    known_ << QLatin1String(key);
    return object_.value(QLatin1String(key));
  }
  const QJsonObject& Raw() const { return object_; }

  // With no key the message names the object itself. The three texts go into one arg call, which
  // fills all the places at once, so a "%1" inside the user's value is not taken for a place to
  // fill.
  [[noreturn]] void Bad(const QJsonValue& value, const QString& why, const QString& key = QString()) const {
    throw Refused{QCoreApplication::translate("Recipe", "配方中 %1 的值 %2 无效：%3")
                      .arg(key.isEmpty() ? path_ : Path(key), Shown(value), why)};
  }
  [[noreturn]] void Missing(const char* key) const {
    throw Refused{QCoreApplication::translate("Recipe", "配方缺少 %1").arg(Path(key))};
  }

  // An absent key leaves out as it was, so the default in the step's struct stands; Int, Number
  // and Text do the same. A JSON null is not absent and is refused as a wrong type.
  void Bool(const char* key, bool& out) {
    const QJsonValue value = Value(key);
    if (value.isUndefined()) return;
    if (!value.isBool()) Bad(value, QCoreApplication::translate("Recipe", "应为 true 或 false"), key);
    out = value.toBool();
  }
  // Keeps an absent key apart from a stated false: out stays unset for the first and holds false
  // for the second.
  void OptionalBool(const char* key, std::optional<bool>& out) {
    if (!Has(key)) return;
    bool read = false;
    Bool(key, read);
    out = read;
  }
  // JSON numbers arrive as doubles, so 90.0 passes and 90.5 is refused by the floor test. The
  // range is checked on the double, before the cast, so the cast only meets numbers between low
  // and high.
  qint64 Whole(const QJsonValue& value, const QString& key, qint64 low, qint64 high) const {
    const double number = value.toDouble();
    if (!value.isDouble() || std::floor(number) != number || number < double(low) || number > double(high))
      Bad(value, QCoreApplication::translate("Recipe", "应为 %1 到 %2 的整数").arg(low).arg(high), key);
    return qint64(number);
  }
  void Int(const char* key, int& out, int low, int high) {
    const QJsonValue value = Value(key);
    if (!value.isUndefined()) out = int(Whole(value, QLatin1String(key), low, high));
  }
  void Number(const char* key, double& out, double low, double high) {
    const QJsonValue value = Value(key);
    if (value.isUndefined()) return;
    if (!value.isDouble() || value.toDouble() < low || value.toDouble() > high)
      Bad(value, QCoreApplication::translate("Recipe", "应为 %1 到 %2 的数").arg(low).arg(high), key);
    out = value.toDouble();
  }
  void Text(const char* key, QString& out) {
    const QJsonValue value = Value(key);
    if (value.isUndefined()) return;
    if (!value.isString()) Bad(value, QCoreApplication::translate("Recipe", "应为文本"), key);
    out = value.toString();
  }
  // The fallback is for an absent key only; a word that is not in the table is refused with the
  // list of those that are.
  int Choice(const char* key, const std::vector<Named>& names, int fallback) {
    const QJsonValue value = Value(key);
    if (value.isUndefined()) return fallback;
    for (const Named& named : names)
      if (value.toString() == QLatin1String(named.key) && value.isString()) return named.value;
    Bad(value, QCoreApplication::translate("Recipe", "应为以下之一：%1").arg(Choices(names)), key);
  }
  QRgb Color(const char* key, QRgb fallback) {
    const QJsonValue value = Value(key);
    if (value.isUndefined()) return fallback;
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!value.isString() || !hex.match(value.toString()).hasMatch())
      Bad(value, QCoreApplication::translate("Recipe", "应为 #RRGGBB 形式的颜色"), key);
    // The six digits carry no alpha, so the colour is made opaque: "#336699" gives 0xFF336699.
    return 0xFF000000u | value.toString().mid(1).toUInt(nullptr, 16);
  }

  // Every key read was looked at; any other is refused.
  void Done() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
      if (!known_.contains(it.key()))
        throw Refused{QCoreApplication::translate("Recipe", "配方中的键 %1 未知").arg(Path(it.key()))};
  }

 private:
  QJsonObject object_;
  QString path_;
  QStringList known_;
};

// Reads "800x600" as 800 by 600. Seven digits fit in an int and are enough for kMaxSide, but they
// also let through 0 and 9999999, so the range is checked after the match. Text that does not
// match leaves both captures empty, which read as 0.
QSize Box(Object& object, const char* key) {
  const QJsonValue value = object.Value(key);
  static const QRegularExpression form(QStringLiteral("^([0-9]{1,7})[xX]([0-9]{1,7})$"));
  const QRegularExpressionMatch match = form.match(value.toString());
  const int width = match.captured(1).toInt();
  const int height = match.captured(2).toInt();
  if (!value.isString() || !match.hasMatch() || width < 1 || height < 1 || width > kMaxSide ||
      height > kMaxSide)
    object.Bad(value, QCoreApplication::translate("Recipe", "应为 宽x高，每边 1 到 %1 像素").arg(kMaxSide),
               QLatin1String(key));
  return QSize(width, height);
}

// Goes through all the modes instead of stopping at the first one found, so that a second one is
// noticed: {"fit": "800x600", "width": 300} counts two and is refused, as is an object with none.
// Step.mode can be relied on only after that count.
ResizeStep ReadResize(Object& object) {
  ResizeStep step;
  int modes = 0;
  for (const Named& named : kResizeModes) {
    if (!object.Has(named.key)) continue;
    ++modes;
    step.mode = ResizeMode(named.value);
    switch (step.mode) {
      case ResizeMode::Fit:
      case ResizeMode::Cover:
      case ResizeMode::Pad:
      case ResizeMode::Stretch:
        step.box = Box(object, named.key);
        break;
      case ResizeMode::Percent: {
        // One percentage for both sides, or "WxH" percentages.
        const QJsonValue value = object.Value(named.key);
        // "50x75" sets the sides apart, while the number 50 sets both to 50. The text form needs
        // its own range check, since five digits reach 99999.
        if (value.isString()) {
          static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
          const QRegularExpressionMatch match = form.match(value.toString());
          step.widthPercent = match.captured(1).toInt();
          step.heightPercent = match.captured(2).toInt();
          if (!match.hasMatch() || step.widthPercent < 1 || step.heightPercent < 1 ||
              step.widthPercent > kMaxPercent || step.heightPercent > kMaxPercent)
            object.Bad(value,
                       QCoreApplication::translate("Recipe", "应为 1 到 %1 的整数，或 宽x高 两个百分比")
                           .arg(kMaxPercent),
                       QLatin1String(named.key));
        } else {
          step.widthPercent = step.heightPercent =
              int(object.Whole(value, QLatin1String(named.key), 1, kMaxPercent));
        }
        break;
      }
      default:
        // The four one-side modes share this branch and the edge field; the mode tells which side
        // is meant. A new mode that takes a box or a percentage needs a case of its own above.
        step.edge = int(object.Whole(object.Value(named.key), QLatin1String(named.key), 1, kMaxSide));
        break;
    }
  }
  if (modes != 1)
    object.Bad(QJsonValue(object.Raw()),
               QCoreApplication::translate("Recipe", "应恰好有一种尺寸方式：%1").arg(Choices(kResizeModes)));
  object.Bool("enlarge", step.enlarge);
  // Asked for with pad alone, so a "color" beside any other mode stays unknown and Done refuses
  // it.
  if (step.mode == ResizeMode::Pad) step.color = object.Color("color", step.color);
  object.Bool("fast", step.fast);
  return step;
}

// Each side may be left out and then keeps the value that Margins starts with. The margins are not
// compared with a picture here, as none is known while a recipe is read.
CropStep ReadCrop(Object& object) {
  CropStep step;
  object.Int("left", step.margins.left, 0, kMaxSide);
  object.Int("top", step.margins.top, 0, kMaxSide);
  object.Int("right", step.margins.right, 0, kMaxSide);
  object.Int("bottom", step.margins.bottom, 0, kMaxSide);
  return step;
}

WatermarkStep ReadWatermark(Object& object) {
  WatermarkStep step;
  object.Text("text", step.text);
  object.Text("picture", step.picture);
  // The two are equal when both are empty or both are filled, so exactly one of them has to be
  // given. An empty string counts as not given.
  if (step.text.isEmpty() == step.picture.isEmpty())
    object.Bad(QJsonValue(object.Raw()),
               QCoreApplication::translate("Recipe", "应有 text 或 picture 之一，且不为空"));
  step.origin = Corner(object.Choice("origin", kOrigins, int(step.origin)));
  // The distances may be fractions and may be negative, unlike the whole numbers from 0 up that
  // crop takes.
  object.Number("x", step.x, -kMaxSide, kMaxSide);
  object.Number("y", step.y, -kMaxSide, kMaxSide);
  object.Int("opacity", step.opacity, 1, 100);
  object.Int("min-width", step.minWidth, 0, kMaxSide);
  if (object.Has("font")) {
    // The nested object gets its own Object, so that a bad size is reported under "font.size"
    // within the step's path, and its own Done, since the step's Done does not look inside it.
    Object font(object.Value("font"), object.Path(QStringLiteral("font")));
    font.Text("family", step.family);
    font.Int("size", step.size, 1, 1000);
    font.Bool("bold", step.bold);
    font.Bool("italic", step.italic);
    font.Bool("underline", step.underline);
    font.Bool("strike-out", step.strikeOut);
    font.Done();
  }
  step.color = object.Color("color", step.color);
  return step;
}

// Reads one entry of the list. Its single key chooses the step and the value holds the options;
// path is the entry's place, such as "steps[2]". A new kind of step needs a branch here, a Written
// overload and a name in StepName.
RecipeStep ReadStep(const QJsonValue& value, const QString& path) {
  const QJsonObject outer = value.toObject();
  if (!value.isObject() || outer.size() != 1)
    throw Refused{QCoreApplication::translate("Recipe", "配方中 %1 的值 %2 无效：%3")
                      .arg(path, Shown(value),
                           QCoreApplication::translate("Recipe", "应为只有一个键（步骤名）的对象"))};
  const QString name = outer.begin().key();
  // The steps of a single value may give it alone: {"rotate": 90}, {"flip": "vertical"},
  // {"colour": "srgb"}, as {"rotate": {"degrees": 90}} and so on.
  QJsonValue values = outer.begin().value();
  // Any other step given a bare value keeps it, and the Object made below refuses it as no object.
  // A refusal of a bare value names the full key: {"rotate": 45} is reported at "rotate.degrees".
  if (!values.isObject()) {
    static const std::pair<const char*, const char*> kAlone[] = {
        {"rotate", "degrees"}, {"flip", "direction"}, {"colour", "to"}};
    for (const auto& [step, key] : kAlone)
      if (name == QLatin1String(step)) values = QJsonObject{{QLatin1String(key), values}};
  }
  Object object(values, path + QLatin1Char('.') + name);
  RecipeStep step;
  if (name == QLatin1String("resize")) {
    step = ReadResize(object);
  } else if (name == QLatin1String("crop")) {
    step = ReadCrop(object);
  } else if (name == QLatin1String("watermark")) {
    step = ReadWatermark(object);
  } else if (name == QLatin1String("sharpen")) {
    SharpenStep sharpen;
    object.Number("amount", sharpen.amount, 0.01, 10);
    object.Number("radius", sharpen.radius, 0.1, 100);
    object.Int("threshold", sharpen.threshold, 0, 255);
    step = sharpen;
  } else if (name == QLatin1String("rotate")) {
    RotateStep rotate;
    const QJsonValue degrees = object.Value("degrees");
    // The key is required although RotateStep has a default: {"rotate": {}} is refused instead of
    // turning the picture by 90.
    if (degrees.isUndefined()) object.Missing("degrees");
    rotate.degrees = int(object.Whole(degrees, QStringLiteral("degrees"), 90, 270));
    // The range lets 100 through; the remainder leaves just 90, 180 and 270.
    if (rotate.degrees % 90 != 0)
      object.Bad(degrees, QCoreApplication::translate("Recipe", "应为 90、180 或 270"),
                 QStringLiteral("degrees"));
    step = rotate;
  } else if (name == QLatin1String("flip")) {
    if (!object.Has("direction")) object.Missing("direction");
    // The key is known to be there, so the fallback 1 is not used; flip and colour have to state
    // their choice.
    step = FlipStep{object.Choice("direction", kFlips, 1) == 1};
  } else if (name == QLatin1String("colour")) {
    if (!object.Has("to")) object.Missing("to");
    step = ColourStep{object.Choice("to", kColours, 1) == 1};
  } else {
    throw Refused{QCoreApplication::translate("Recipe", "配方中 %1 的步骤 %2 未知").arg(path, Shown(name))};
  }
  // One call serves all the branches, which is why they read their keys from the same Object and
  // none returns early.
  object.Done();
  return step;
}

// Parses the template only to learn whether it is valid and, if not, why; the recipe keeps the
// text itself.
void CheckName(Object& object, const QString& name) {
  QString why;
  if (!jobs::NameTemplate::Parse(name, &why)) object.Bad(QJsonValue(name), why, QStringLiteral("name"));
}

// The type is read first because quality, lossless, the size limit and the depth are each checked
// against it. An absent type and "same" both leave output.type at Unknown.
RecipeOutput ReadOutput(Object& object) {
  RecipeOutput output;
  const QJsonValue type = object.Value("type");
  if (!type.isUndefined() && type.toString() != QLatin1String("same")) {
    // A type that is not a string gets no row and so ends in the same refusal as an unknown name
    // or a type that cannot be written.
    const imaging::PictureType* row = type.isString() ? imaging::TypeCalled(type.toString()) : nullptr;
    if (row == nullptr || !imaging::Writes(*row))
      object.Bad(type, QCoreApplication::translate("Recipe", "应为 same 或可写入的类型：%1").arg([] {
        QStringList names;
        for (const imaging::PictureType& known : imaging::PictureTypes())
          if (imaging::Writes(known)) names << QLatin1String(known.name);
        return names.join(QLatin1String(", "));
      }()),
                 QStringLiteral("type"));
    output.type = row->format;
  }
  const QString typeName = type.isString() ? type.toString() : QStringLiteral("same");
  if (object.Has("quality")) {
    // Read into a plain int first, as Int cannot fill an optional; the key is there, so the 0 is
    // either replaced or the value refused.
    int quality = 0;
    object.Int("quality", quality, 1, 100);
    if (!TakesQuality(output.type))
      object.Bad(object.Value("quality"),
                 QCoreApplication::translate("Recipe", "类型 %1 没有此选项").arg(typeName),
                 QStringLiteral("quality"));
    output.quality = quality;
  }
  object.Bool("lossless", output.lossless);
  // Only true is tested against the type: "lossless": false is accepted for all of them.
  if (output.lossless && !TakesLossless(output.type))
    object.Bad(object.Value("lossless"),
               QCoreApplication::translate("Recipe", "类型 %1 没有此选项").arg(typeName),
               QStringLiteral("lossless"));
  if (object.Has("max-bytes")) {
    const QJsonValue value = object.Value("max-bytes");
    // The limit, 2 to the power of 40 or 1099511627776 bytes, is a whole number that a double
    // holds exactly.
    output.maxBytes = object.Whole(value, QStringLiteral("max-bytes"), 1, qint64(1) << 40);
    if (!TakesQuality(output.type))
      object.Bad(value, QCoreApplication::translate("Recipe", "类型 %1 没有此选项").arg(typeName),
                 QStringLiteral("max-bytes"));
  }
  if (object.Has("depth")) {
    const QJsonValue value = object.Value("depth");
    const int depth = int(object.Whole(value, QStringLiteral("depth"), 8, 16));
    // The range check alone would let 9 or 14 through.
    if (depth != 8 && depth != 10 && depth != 12 && depth != 16)
      object.Bad(value, QCoreApplication::translate("Recipe", "应为 8、10、12 或 16"),
                 QStringLiteral("depth"));
    const imaging::PictureType* row = imaging::TypeOf(output.type);
    // A type without a row skips this test, so any of the four depths is accepted for it.
    if (row != nullptr && !imaging::WritesDepth(*row, depth))
      object.Bad(value, QCoreApplication::translate("Recipe", "类型 %1 不写入此深度").arg(typeName),
                 QStringLiteral("depth"));
    output.depth = depth;
  }
  object.Text("name", output.name);
  // Checked even when the key is absent; then it is the default "{name}" that is parsed.
  CheckName(object, output.name);
  object.Int("start", output.start, 0, 1000000000);
  output.sort = NameSort(object.Choice("sort", kSorts, int(output.sort)));
  return output;
}

// An absent "steps" gives an empty list and an absent "output" the defaults of RecipeOutput, so {}
// is read as a recipe that has no steps. Unknown keys at the top are looked for last, after all
// errors inside the known ones.
Recipe Read(const QJsonValue& top) {
  Object object(top, QString());
  Recipe recipe;
  const QJsonValue steps = object.Value("steps");
  if (!steps.isUndefined()) {
    if (!steps.isArray())
      object.Bad(steps, QCoreApplication::translate("Recipe", "应为数组"), QStringLiteral("steps"));
    // Each step works on the whole picture: a list past any real recipe would only make the run hang.
    if (steps.toArray().size() > kMaxSteps)
      object.Bad(steps, QCoreApplication::translate("Recipe", "步骤不能超过 %1 个").arg(kMaxSteps),
                 QStringLiteral("steps"));
    const QJsonArray list = steps.toArray();
    // The index in the path counts from 0, so the first step is reported as "steps[0]".
    for (int i = 0; i < list.size(); ++i)
      recipe.steps.push_back(ReadStep(list.at(i), QStringLiteral("steps[%1]").arg(i)));
  }
  if (object.Has("output")) {
    Object output(object.Value("output"), QStringLiteral("output"));
    recipe.output = ReadOutput(output);
    output.Done();
  }
  if (object.Has("metadata")) {
    Object metadata(object.Value("metadata"), QStringLiteral("metadata"));
    // Left unset when the key is absent, so that the run's own choice can apply.
    metadata.OptionalBool("keep", recipe.keepMetadata);
    metadata.OptionalBool("strip-gps", recipe.stripGps);
    metadata.Done();
  }
  object.Bool("keep-dates", recipe.keepDates);
  object.Done();
  return recipe;
}

// Writes the form that Box reads: 800 by 600 gives "800x600".
QString BoxText(QSize box) { return QStringLiteral("%1x%2").arg(box.width()).arg(box.height()); }
QString ColorText(QRgb color) {
  // Drops the alpha, which Color puts back as opaque, and pads with zeros to the six digits that
  // it demands: 0xFF00000A gives "#00000a".
  return QStringLiteral("#%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// The key is the mode's own name, and its value takes the form that ReadResize expects for that
// mode. Equal percentages are written as one number, 50 instead of "50x50", which reads back the
// same.
QJsonObject Written(const ResizeStep& step) {
  QJsonObject object;
  const QString key = ResizeModeKey(step.mode);
  switch (step.mode) {
    case ResizeMode::Fit:
    case ResizeMode::Cover:
    case ResizeMode::Pad:
    case ResizeMode::Stretch:
      object.insert(key, BoxText(step.box));
      break;
    case ResizeMode::Percent:
      if (step.widthPercent == step.heightPercent)
        object.insert(key, step.widthPercent);
      else
        object.insert(key, QStringLiteral("%1x%2").arg(step.widthPercent).arg(step.heightPercent));
      break;
    default:
      object.insert(key, step.edge);
      break;
  }
  // Left out when false, which is what an absent key reads back as; fast is treated alike.
  if (step.enlarge) object.insert(QStringLiteral("enlarge"), true);
  // Written for pad alone, because ReadResize does not ask for the key in other modes and the
  // recipe would then be refused on reading.
  if (step.mode == ResizeMode::Pad) object.insert(QStringLiteral("color"), ColorText(step.color));
  if (step.fast) object.insert(QStringLiteral("fast"), true);
  return object;
}

QJsonObject Written(const CropStep& step) {
  return {{QStringLiteral("left"), step.margins.left},
          {QStringLiteral("top"), step.margins.top},
          {QStringLiteral("right"), step.margins.right},
          {QStringLiteral("bottom"), step.margins.bottom}};
}

QJsonObject Written(const WatermarkStep& step) {
  QJsonObject object;
  // The empty one of the two is left out, and its absence reads back as empty.
  if (!step.text.isEmpty()) object.insert(QStringLiteral("text"), step.text);
  if (!step.picture.isEmpty()) object.insert(QStringLiteral("picture"), step.picture);
  object.insert(QStringLiteral("origin"), KeyOf(kOrigins, int(step.origin)));
  object.insert(QStringLiteral("x"), step.x);
  object.insert(QStringLiteral("y"), step.y);
  object.insert(QStringLiteral("opacity"), step.opacity);
  object.insert(QStringLiteral("min-width"), step.minWidth);
  // The font is written whole, also for a picture mark, and ReadWatermark accepts it there too.
  object.insert(QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), step.family},
                                                    {QStringLiteral("size"), step.size},
                                                    {QStringLiteral("bold"), step.bold},
                                                    {QStringLiteral("italic"), step.italic},
                                                    {QStringLiteral("underline"), step.underline},
                                                    {QStringLiteral("strike-out"), step.strikeOut}});
  object.insert(QStringLiteral("color"), ColorText(step.color));
  return object;
}

QJsonObject Written(const SharpenStep& step) {
  return {{QStringLiteral("amount"), step.amount},
          {QStringLiteral("radius"), step.radius},
          {QStringLiteral("threshold"), step.threshold}};
}

QJsonObject Written(const RotateStep& step) { return {{QStringLiteral("degrees"), step.degrees}}; }
QJsonObject Written(const FlipStep& step) {
  return {{QStringLiteral("direction"), KeyOf(kFlips, step.horizontal ? 1 : 0)}};
}
QJsonObject Written(const ColourStep& step) {
  return {{QStringLiteral("to"), KeyOf(kColours, step.toSrgb ? 1 : 0)}};
}

// The names stand in the order of the variant's types, since index() picks among them. The
// assertion compares only the counts, so a change of order in RecipeStep has to be repeated here
// by hand.
const char* StepName(const RecipeStep& step) {
  static const char* const names[] = {"resize", "crop", "watermark", "sharpen", "rotate", "flip", "colour"};
  static_assert(std::variant_size_v<RecipeStep> == std::size(names));
  return names[step.index()];
}

}  // namespace

// A type without a row, as when each picture keeps its own, is answered with yes: which type a
// picture will have is not known while the recipe is read.
bool TakesQuality(imaging::Format type) {
  const imaging::PictureType* row = imaging::TypeOf(type);
  return row == nullptr || row->quality;
}
bool TakesLossless(imaging::Format type) {
  const imaging::PictureType* row = imaging::TypeOf(type);
  return row == nullptr || row->lossless;
}

QString ResizeModeKey(ResizeMode mode) { return KeyOf(kResizeModes, int(mode)); }
QString NameSortKey(NameSort sort) { return KeyOf(kSorts, int(sort)); }

// The one place where a Refused is caught; whatever Read and its helpers throw ends here. On
// success error is left untouched, so the result tells whether the reading worked, not the text. A
// null error is allowed.
std::optional<Recipe> ReadRecipe(const QByteArray& json, QString* error) {
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
  try {
    // Tested before the object check, because a failed parse gives a null document, which would
    // otherwise be reported as not being an object.
    if (parse.error != QJsonParseError::NoError)
      throw Refused{QCoreApplication::translate("Recipe", "配方不是有效的 JSON（第 %1 个字节处：%2）")
                        .arg(parse.offset)
                        .arg(parse.errorString())};
    if (!document.isObject()) throw Refused{QCoreApplication::translate("Recipe", "配方应为一个 JSON 对象")};
    return Read(document.object());
  } catch (const Refused& refused) {
    if (error != nullptr) *error = refused.text;
    return std::nullopt;
  }
}

QByteArray WriteRecipe(const Recipe& recipe) {
  QJsonArray steps;
  for (const RecipeStep& step : recipe.steps) {
    // The step's type picks the Written overload, so a type added to the variant without one does
    // not compile.
    const QJsonObject values = std::visit([](const auto& each) { return Written(each); }, step);
    steps.append(QJsonObject{{QLatin1String(StepName(step)), values}});
  }
  const RecipeOutput& out = recipe.output;
  QJsonObject output;
  const imaging::PictureType* type = imaging::TypeOf(out.type);
  // A type without a row is written as "same", the word that ReadOutput turns back into Unknown.
  output.insert(QStringLiteral("type"), type != nullptr ? QLatin1String(type->name) : QLatin1String("same"));
  // The optional values are written only when set, so that an unset one reads back as unset and
  // not as some default.
  if (out.quality) output.insert(QStringLiteral("quality"), *out.quality);
  if (out.lossless) output.insert(QStringLiteral("lossless"), true);
  // Passed as a double, the form in which Whole reads numbers; sizes up to its limit lose nothing
  // by it.
  if (out.maxBytes) output.insert(QStringLiteral("max-bytes"), double(*out.maxBytes));
  if (out.depth) output.insert(QStringLiteral("depth"), *out.depth);
  output.insert(QStringLiteral("name"), out.name);
  output.insert(QStringLiteral("start"), out.start);
  output.insert(QStringLiteral("sort"), NameSortKey(out.sort));
  QJsonObject top{{QStringLiteral("steps"), steps},
                  {QStringLiteral("output"), output},
                  {QStringLiteral("keep-dates"), recipe.keepDates}};
  QJsonObject metadata;
  if (recipe.keepMetadata) metadata.insert(QStringLiteral("keep"), *recipe.keepMetadata);
  if (recipe.stripGps) metadata.insert(QStringLiteral("strip-gps"), *recipe.stripGps);
  // Added only if it holds a choice; without it both metadata options read back as unset.
  if (!metadata.isEmpty()) top.insert(QStringLiteral("metadata"), metadata);
  return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

}  // namespace vorlanta::recipes
