// Checks the help document against the program: every number in a worked
// example is marked with class="ex-<what>" and recomputed here, with the
// program's own calculation for N and with independent formulas (Boost.Math
// for normal quantiles and exact Poisson limits) for everything else. A
// command in an example is run through the command-line planner, whose
// figures must be the example's.
#include "calc/planning.h"
#include "calc/samplesize.h"
#include "cli/program.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>
#include <optional>

namespace {

// Recomputes the figures in the help document's worked examples and checks its structure and
// links. examples() cuts the HTML into blocks, keeping the marked values apart from the remaining
// text, and example_data turns each block into one test row. The example test then looks values up
// by key through Values and checks the relations whose keys are present, with shows for rounded
// decimals and roundedUp for counts. commandPlan runs a documented command inside the process and
// returns its JSON plan for the same comparison. documentHtml caches the text, so the checks work
// on one copy with HTML comments removed.
constexpr double kZ95 = 1.96; // the program's constant, as the document states it

// The values are a list and not a map, so a key that occurs twice is kept twice: Values::text
// compares the occurrences, and holdsTheExamplesUsersAskFor counts them.
struct Example {
    QString id;
    QList<std::pair<QString, QString>> values; // key (without "ex-") and text, in document order
    QString unmarkedText;                      // the visible text with the marked values removed
};

// The path is a string literal set at build time. A file that cannot be opened ends the program,
// so callers need not handle that case.
QByteArray readDocument()
{
    QFile file(QStringLiteral(VORNAQUIST_HELP_FILE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", VORNAQUIST_HELP_FILE);
    return file.readAll();
}

QString documentHtml()
{
    // Commented-out markup must go, or its links and examples would count as content. The lazy
    // match stops at the first "-->", so text between two comments survives, and the dot has to
    // match line ends for comments of several lines.
    static const QString html = [] {
        QString text = QString::fromUtf8(readDocument());
        text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
        return text;
    }();
    return html;
}

QString visibleText(const QString &html)
{
    // Going through Qt's HTML reader drops tags and decodes entities, so values compare as a
    // reader sees them.
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

const QRegularExpression &valuePattern()
{
    // Captures the tag, the key and the text. The text may hold no nested tag, and the class
    // attribute must consist of the one ex- name; an element that breaks either rule is not found
    // here, and the count in holdsTheExamplesUsersAskFor then fails.
    static const QRegularExpression pattern(
        QStringLiteral("<(\\w+)\\b[^>]*\\bclass=\"ex-([a-z0-9-]+)\"[^>]*>([^<]*)</\\1>"));
    return pattern;
}

QList<Example> examples()
{
    // The match ends at the first closing tag of the same name, so an example in a div must not
    // contain another div. The class must be exactly "example".
    static const QRegularExpression block(QStringLiteral("<(div|tr|p)\\b([^>]*\\bclass=\"example\"[^>]*)>(.*?)</\\1>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression idPattern(QStringLiteral("\\bid=\"([^\"]+)\""));
    QList<Example> found;
    for (const auto &match : block.globalMatch(documentHtml())) {
        Example example;
        example.id = idPattern.match(match.captured(2)).captured(1);
        QString rest = match.captured(3);
        for (const auto &value : valuePattern().globalMatch(rest))
            example.values.append({value.captured(2), visibleText(value.captured(3)).trimmed()});
        // Taking out the marked elements whole leaves the text that nobody recomputes, in which
        // the example test allows no digit.
        rest.remove(valuePattern());
        example.unmarkedText = visibleText(rest);
        found.append(example);
    }
    return found;
}

// True when `shown` is `exact` written with the number of decimals it has.
bool shows(const QString &shown, double exact)
{
    bool ok = false;
    const double value = shown.toDouble(&ok);
    if (!ok)
        return false;
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(shown.size() - point - 1);
    // Allows half a unit in the last decimal shown: "1.96" has two decimals, so the limit is
    // 0.005, and 1.959964 is off by just 0.000036. The factor 1 + 1e-9 lets an exact tie pass
    // despite binary rounding.
    return std::abs(value - exact) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
}

// 640.0000000001 gives 640, while 640.2 gives 641.
std::int64_t roundedUp(double value)
{
    // The tolerance keeps a product that is whole on paper from rounding up
    // over a stray last bit.
    return std::int64_t(std::ceil(value - 1e-9));
}

// Turns "100,000" into "100000". It would also drop a decimal point, so it suits whole numbers
// only. A text without digits becomes empty.
QString digitsOnly(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return text;
}

// The standard normal distribution, mean 0 and deviation 1: p = 0.975 gives about 1.96.
double normalQuantile(double p)
{
    return boost::math::quantile(boost::math::normal_distribution<double>(), p);
}

// Typed access to the values of one example. A faulty document ends the whole program through
// qFatal, because QVERIFY leaves with a plain return and cannot be used in a function that returns
// a value.
class Values
{
public:
    // Keeps a reference, so the Example must outlive this object and must not be a temporary.
    explicit Values(const Example &example) : m_example(example) {}

    bool has(const QString &key) const { return text(key).has_value(); }

    // The text of a key; every occurrence of a key in one example must agree.
    std::optional<QString> text(const QString &key) const
    {
        std::optional<QString> result;
        for (const auto &[name, value] : m_example.values) {
            if (name != key)
                continue;
            // The loop goes on after the first hit so that later occurrences are compared with it
            // too.
            if (result && *result != value)
                qFatal("%s: ex-%s is both %s and %s", qPrintable(m_example.id), qPrintable(key), qPrintable(*result),
                       qPrintable(value));
            result = value;
        }
        return result;
    }

    // For keys that a check cannot do without; use has or text where absence is allowed.
    QString need(const QString &key) const
    {
        const auto value = text(key);
        if (!value)
            qFatal("%s: needs ex-%s", qPrintable(m_example.id), qPrintable(key));
        return *value;
    }

    double number(const QString &key) const
    {
        bool ok = false;
        const double value = need(key).toDouble(&ok);
        if (!ok)
            qFatal("%s: ex-%s '%s' is no number", qPrintable(m_example.id), qPrintable(key), qPrintable(need(key)));
        return value;
    }

    // For figures that must match exactly. Even "38416.0" is refused here, though number accepts
    // it.
    std::int64_t whole(const QString &key) const
    {
        bool ok = false;
        const qlonglong value = need(key).toLongLong(&ok);
        if (!ok)
            qFatal("%s: ex-%s '%s' is no whole number", qPrintable(m_example.id), qPrintable(key),
                   qPrintable(need(key)));
        return value;
    }

private:
    const Example &m_example;
};

// A key missing from this set fails the example test, so a misspelt class cannot go unnoticed just
// because no check asks for it. A new key needs an entry here and a check in example().
const QSet<QString> kKnownKeys = {
    "events",
    "error",
    "denominator",
    "design",
    "unit",
    "caption",
    "n",
    "n-plain",
    "n-meant",
    "n-exact",
    "message",
    "m",
    "icc",
    "z95",
    "z95-squared",
    "level",
    "z",
    "factor",
    "n-level-exact",
    "n-level",
    "relative",
    "error-needed",
    "events-as-given",
    "denominator-as-given",
    "expected",
    "observed",
    "exact-lower",
    "exact-upper",
    "normal-half",
    "follow",
    "persons-exact",
    "persons",
    "n-plan",
    "loss",
    "loss-kept",
    "n-loss-exact",
    "n-loss",
    "den-text",
    "den-value",
    "copied",
    "command",
    "per-person",
    "person-time",
    "error-found",
    "relative-found",
};

// The line that "Copy N with its inputs" puts on the clipboard, rebuilt
// from its own inputs with the program's N and caption.
void checkCopiedLine(const QString &line)
{
    // The captures are N, its caption, events, denominator, unit, error and design effect, in that
    // order. The anchors refuse extra text at either end.
    static const QRegularExpression pattern(
        QStringLiteral("^N = (\\d+) (\\S+) for (\\d+) per (\\S+) per (\\S+) \u00B1 (\\d+) "
                       "\\(95% confidence interval, design effect (\\d\\.\\d)\\)$"));
    const QRegularExpressionMatch m = pattern.match(line);
    QVERIFY2(m.hasMatch(), qPrintable("not a copied line: " + line));
    const std::int64_t n = calc::sampleSize(m.captured(3).toInt(), m.captured(6).toInt(), m.captured(4).toStdString(),
                                            m.captured(7).toStdString());
    QCOMPARE(m.captured(1).toLongLong(), n);
    QCOMPARE(m.captured(2), QString::fromStdString(calc::unitCaption(m.captured(5).toStdString())));
}

// The first plan the command prints as JSON, or an empty object when it is
// refused.
QJsonObject commandPlan(const QString &command)
{
    // As a shell reads it, lines continued with a backslash.
    QStringList words = command.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The empty test has to come first, as takeFirst needs an element. It also removes the program
    // name, which cli::run does not expect among its arguments.
    if (words.isEmpty() || words.takeFirst() != QLatin1String("vornaquist-cli"))
        return {};
    // Splitting at white space leaves a continuation backslash as a word of its own, which is
    // dropped here. Quotes get no special treatment, so a documented command cannot rely on them.
    std::vector<std::string> arguments;
    for (const QString &word : std::as_const(words))
        if (word != QLatin1String("\\"))
            arguments.push_back(word.toStdString());
    arguments.insert(arguments.end(), {"--format", "json"});
    std::string out, err;
    if (cli::run(arguments, out, err) != 0)
        return {};
    // Unreadable JSON or a missing "plans" comes out as an empty array, and so as the same empty
    // object as a refused command.
    const QJsonArray plans = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["plans"].toArray();
    return plans.isEmpty() ? QJsonObject{} : plans.first().toObject();
}

} // namespace

// QTest carries the column's values as a metatype, and the macro must stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Example)

class HelpDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void isUtf8WithItsContentsFirst()
    {
        const QByteArray bytes = readDocument();
        const auto encoding = QStringConverter::encodingForHtml(bytes);
        // Tested before the next line dereferences the optional, which would be undefined if it
        // were empty.
        QVERIFY(encoding.has_value());
        QCOMPARE(*encoding, QStringConverter::Utf8);

        QTextDocument document;
        document.setHtml(QString::fromUtf8(bytes));
        QCOMPARE(document.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Vornaquist Help"));
        const QString text = document.toPlainText();
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0).trimmed(), QStringLiteral("Vornaquist Help"));
        QVERIFY(text.contains(QStringLiteral("± Error")));
        // The contents list comes before the first topic's heading.
        const qsizetype contents = text.indexOf(QStringLiteral("Contents"));
        const qsizetype firstTopic = text.indexOf(QStringLiteral("\nWhat the calculator answers\n"));
        // indexOf gives -1 for missing text, so these two comparisons also prove that both texts
        // are there.
        QVERIFY(contents > 0);
        QVERIFY(firstTopic > contents);
    }

    void everyLinkHasItsTarget()
    {
        const QString html = documentHtml();
        QSet<QString> names;
        for (const auto &match : QRegularExpression(QStringLiteral("<a\\s+name=\"([^\"]+)\"")).globalMatch(html))
            names.insert(match.captured(1));
        QSet<QString> targets;
        // Links are collected from the whole document before anything is compared, since a link
        // may come before its anchor.
        for (const auto &match : QRegularExpression(QStringLiteral("\\bhref=\"([^\"]*)\"")).globalMatch(html)) {
            const QString href = match.captured(1);
            // With '#' required, the document cannot send the reader to another file or to the
            // web.
            QVERIFY2(href.startsWith(QLatin1Char('#')), qPrintable("a link leaves the document: " + href));
            targets.insert(href.mid(1));
        }
        for (const QString &target : std::as_const(targets))
            QVERIFY2(names.contains(target), qPrintable("no anchor for #" + target));
        // Every topic can be reached from the contents list.
        for (const QString &name : std::as_const(names))
            QVERIFY2(name == QLatin1String("contents") || targets.contains(name),
                     qPrintable("#" + name + " is never linked"));
        // No src attribute means that no image or script has to be supplied along with the
        // document.
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("\\bsrc\\s*="))));
    }

    void holdsTheExamplesUsersAskFor()
    {
        const QList<Example> all = examples();
        // Guards against a block pattern that finds little or nothing, which would let the other
        // checks pass with nothing to check.
        QVERIFY(all.size() >= 20);

        // Every marked number belongs to an example block, so none escapes the checks.
        qsizetype marked = documentHtml().count(QRegularExpression(QStringLiteral("class=\"ex-")));
        qsizetype inBlocks = 0;
        QSet<QString> ids;
        QSet<std::int64_t> ns;
        QSet<QString> messages;
        for (const Example &example : all) {
            inBlocks += example.values.size();
            // The ids name the test rows, so they must be present and distinct for a failure to
            // point at one example.
            QVERIFY2(!example.id.isEmpty() && !ids.contains(example.id), qPrintable("id: " + example.id));
            ids.insert(example.id);
            const Values values(example);
            if (values.has("n"))
                ns.insert(values.whole("n"));
            if (values.has("message"))
                messages.insert(values.need("message"));
        }
        // marked counts raw class attributes and inBlocks the values that were parsed. They differ
        // when a marked element lies outside an example or has a form the value pattern does not
        // match.
        QCOMPARE(inBlocks, marked);
        // 38416 is 1.96² * 10000; the others are 10 times and 1.5 times that.
        for (const std::int64_t n : {38416, 384160, 57624})
            QVERIFY2(ns.contains(n), qPrintable(QString::number(n)));
        // Comparing sets requires both failure messages to appear in the examples, and no other
        // text to be marked as a message.
        QCOMPARE(messages, (QSet<QString>{QString::fromUtf8(calc::kDivisionByZeroMessage.data(),
                                                            qsizetype(calc::kDivisionByZeroMessage.size())),
                                          QString::fromUtf8(calc::kInvalidOperationMessage.data(),
                                                            qsizetype(calc::kInvalidOperationMessage.size()))}));
    }

    void example_data()
    {
        // QTest pairs this with example() by the _data suffix and runs that test once for each row
        // added here.
        QTest::addColumn<Example>("example");
        for (const Example &example : examples())
            QTest::newRow(qPrintable(example.id)) << example;
    }

    void example()
    {
        QFETCH(Example, example);
        const Values v(example);

        QVERIFY2(!example.unmarkedText.contains(QRegularExpression(QStringLiteral("[0-9]"))),
                 qPrintable("a number nobody checks: " + example.unmarkedText.simplified()));
        for (const auto &[key, value] : example.values)
            QVERIFY2(kKnownKeys.contains(key), qPrintable("unknown ex-" + key));

        // An example that does not mention the design effect is computed with 1.0, which leaves N
        // unchanged.
        const QString design = v.text("design").value_or(QStringLiteral("1.0"));
        // Events and error come from the example, while denominator and design effect are
        // parameters, so the n-plain and n-meant checks can vary one of them. The denominator is
        // passed on exactly as written, separators included.
        auto programN = [&](const QString &denominator, const QString &designEffect) {
            return calc::sampleSize(std::int32_t(v.whole("events")), std::int32_t(v.whole("error")),
                                    denominator.toStdString(), designEffect.toStdString());
        };
        const QString denominator = v.has("denominator") ? v.need("denominator") : QString();
        // The formulas use the number a reader sees: "10,000" counts as 10000 here, although
        // programN still gets the text with its comma. Without a denominator d is 0.
        const double d = digitsOnly(denominator).toDouble();

        if (v.has("n"))
            QCOMPARE(programN(denominator, design), v.whole("n"));
        // The planner's N: the same person-time rounded up.
        if (v.has("n-plan")) {
            // With 10 events, denominator 100000, design effect 1.5 and error 10 this is 3.8416 *
            // 10 * 100000 * 1.5 / 100 = 57624.
            const double e = v.number("error");
            QCOMPARE(v.whole("n-plan"), roundedUp(kZ95 * kZ95 * v.number("events") * d * design.toDouble() / (e * e)));
        }
        if (v.has("n-plain"))
            QCOMPARE(programN(denominator, QStringLiteral("1.0")), v.whole("n-plain"));
        // The program's N once everything but the digits is gone from the denominator, to set
        // beside the N for the text as written.
        if (v.has("n-meant"))
            QCOMPARE(programN(digitsOnly(denominator), design), v.whole("n-meant"));
        if (v.has("n-exact")) {
            const double e = v.number("error");
            QVERIFY(shows(v.need("n-exact"), kZ95 * kZ95 * v.number("events") * d * design.toDouble() / (e * e)));
        }
        if (v.has("message")) {
            // A calculation that fails has no N, so an example may not state both.
            QVERIFY(!v.has("n"));
            try {
                programN(denominator, design);
                QFAIL("no failure");
            } catch (const calc::FloatingPointError &failure) {
                QCOMPARE(QString::fromUtf8(failure.what()), v.need("message"));
            }
        }
        if (v.has("caption"))
            QCOMPARE(QString::fromStdString(calc::unitCaption(v.need("unit").toStdString())), v.need("caption"));
        // One of the two keys is enough to demand both. With m = 11 and icc = 0.05 the design
        // effect is 1 + 10 * 0.05 = 1.5.
        if (v.has("m") || v.has("icc"))
            QVERIFY(shows(design, 1 + (v.number("m") - 1) * v.number("icc")));

        // Checked against the true quantile, about 1.959964, whereas the square below must come
        // from the program's rounded 1.96, giving 3.8416.
        if (v.has("z95"))
            QVERIFY(shows(v.need("z95"), normalQuantile(0.975)));
        if (v.has("z95-squared"))
            QVERIFY(shows(v.need("z95-squared"), kZ95 * kZ95));
        // The level is a two-sided percentage: 99 leaves 0.005 in each tail, so z is the quantile
        // at 0.995, about 2.576.
        if (v.has("level") && v.has("z"))
            QVERIFY(shows(v.need("z"), normalQuantile(1 - (1 - v.number("level") / 100) / 2)));
        // Uses z as the document prints it, so a reader can repeat the sum: (2.576 / 1.96)² is
        // about 1.727.
        if (v.has("factor"))
            QVERIFY(shows(v.need("factor"), std::pow(v.number("z") / kZ95, 2)));
        if (v.has("n-level-exact"))
            QVERIFY(shows(v.need("n-level-exact"), v.number("n") * std::pow(v.number("z") / kZ95, 2)));
        if (v.has("n-level")) {
            QCOMPARE(v.whole("n-level"), roundedUp(v.number("n") * std::pow(v.number("z") / kZ95, 2)));
            // What the planner computes at that level.
            const calc::PlanInputs level{std::int32_t(v.whole("events")), std::int32_t(v.whole("error")),
                                         std::int32_t(d), design.toStdString(), int(v.whole("level"))};
            // The figure has to agree with both the scaled N above and the planner's own method.
            QCOMPARE(v.whole("n-level"), calc::methodN(level, calc::Method::Normal));
        }

        // Multiplied out to stay in whole numbers: an error of 10 on 100 events is 10 percent, as
        // 10 * 100 = 100 * 10.
        if (v.has("relative"))
            QCOMPARE(v.whole("error") * 100, v.whole("events") * v.whole("relative"));
        if (v.has("error-needed"))
            QVERIFY(shows(v.need("error-needed"), v.number("events-as-given") * v.number("relative") / 100));
        // The same rate on two denominators, compared crosswise to avoid division: 5 per 1000
        // equals 500 per 100000, as 500 * 1000 = 5 * 100000.
        if (v.has("events-as-given") || v.has("denominator-as-given"))
            QCOMPARE(v.whole("events") * v.whole("denominator-as-given"),
                     v.whole("events-as-given") * v.whole("denominator"));
        // Person-time times the rate: 38416 at 50 per 100000 gives 19.208 expected events.
        if (v.has("expected"))
            QVERIFY(shows(v.need("expected"), v.number("n") * v.number("events") / d));

        if (v.has("observed")) {
            const double x = v.number("observed");
            // The exact 95% Poisson limits are gamma quantiles, with shape x for the lower and x +
            // 1 for the upper. For x = 10 they are about 4.80 and 18.39. The lower one needs x
            // above 0.
            QVERIFY(shows(v.need("exact-lower"), boost::math::gamma_p_inv(x, 0.025)));
            QVERIFY(shows(v.need("exact-upper"), boost::math::gamma_p_inv(x + 1, 0.975)));
            QVERIFY(shows(v.need("normal-half"), kZ95 * std::sqrt(x)));
        }

        // The share of follow-up that remains: a loss of 20 percent keeps 0.8. Without a loss it
        // is 1, so the divisions below still hold.
        const double kept = v.has("loss") ? 1 - v.number("loss") / 100 : 1;
        if (v.has("loss"))
            QVERIFY(shows(v.need("loss-kept"), kept));
        if (v.has("n-loss-exact"))
            QVERIFY(shows(v.need("n-loss-exact"), v.number("n") / kept));
        // 38416 / 0.8 = 48020.
        if (v.has("n-loss"))
            QCOMPARE(v.whole("n-loss"), roundedUp(v.number("n") / kept));
        if (v.has("follow")) {
            // Rounded up once, from N itself.
            const double perPerson = v.number("follow") * kept;
            if (v.has("per-person"))
                QVERIFY(shows(v.need("per-person"), perPerson));
            // The planner's N takes precedence where an example gives both. With 38416, a
            // follow-up of 2 and 0.8 kept, 38416 / 1.6 = 24010 persons.
            const double n = v.has("n-plan") ? v.number("n-plan") : v.number("n");
            QVERIFY(shows(v.need("persons-exact"), n / perPerson));
            QCOMPARE(v.whole("persons"), roundedUp(n / perPerson));
        }

        if (v.has("person-time")) {
            // ± 1.96 √(events · denominator · D / T), the normal method's error.
            const double error = kZ95 * std::sqrt(v.number("events") * d * design.toDouble() / v.number("person-time"));
            QVERIFY(shows(v.need("error-found"), error));
            QVERIFY(shows(v.need("relative-found"), 100 * error / v.number("events")));
        }

        if (v.has("command")) {
            const QJsonObject plan = commandPlan(v.need("command"));
            QVERIFY2(!plan.isEmpty(), qPrintable("the command fails: " + v.need("command")));
            // Relies on the normal method being the first entry in the plan's list of methods.
            const QJsonObject normal = plan["methods"].toArray().first().toObject();
            QCOMPARE(plan["events"].toInteger(), v.whole("events"));
            QCOMPARE(plan["denominator"].toDouble(), d);
            // The command is expected to run at 95 percent unless the example states a level.
            QCOMPARE(plan["level"].toInteger(), v.has("level") ? v.whole("level") : 95);
            if (v.has("unit"))
                QCOMPARE(plan["unit"].toString(), v.need("unit"));
            if (v.has("error"))
                QCOMPARE(plan["error"].toInteger(), v.whole("error"));
            // The most specific figure decides. With n-level or n-plan present, n is the
            // calculator's own result and may differ from what the planner prints.
            if (v.has("n-level"))
                QCOMPARE(normal["n"].toInteger(), v.whole("n-level"));
            else if (v.has("n-plan"))
                QCOMPARE(normal["n"].toInteger(), v.whole("n-plan"));
            else if (v.has("n"))
                QCOMPARE(normal["n"].toInteger(), v.whole("n"));
            if (v.has("persons"))
                QCOMPARE(normal["persons"].toInteger(), v.whole("persons"));
            if (v.has("person-time")) {
                QCOMPARE(plan["person_time"].toInteger(), v.whole("person-time"));
                QVERIFY(shows(v.need("error-found"), normal["error"].toDouble()));
                // The JSON gives a fraction and the document a percentage, hence the factor 100.
                QVERIFY(shows(v.need("relative-found"), 100 * normal["relative_error"].toDouble()));
            }
        }

        // A failed check inside the helper returns from the helper alone: the row is marked as
        // failed, but this function goes on.
        if (v.has("copied"))
            checkCopiedLine(v.need("copied"));
        // Widened because QCOMPARE wants both sides of one type, and whole returns 64 bits. A
        // den-text without a den-value ends the program.
        if (v.has("den-text"))
            QCOMPARE(std::int64_t(calc::denominatorFromText(v.need("den-text").toStdString())), v.whole("den-value"));
    }
};

// Supplies main, which runs the private slots as tests. The .moc include that follows is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(HelpDocumentTest)
#include "helpdocument_test.moc"
