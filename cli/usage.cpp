/*
 * Builds the two texts the command line tool can show about itself, its help and its version line,
 * and returns them as strings without printing anything. The help is fixed text except for the
 * largest number of plans, which is put in from a constant. Neither function takes input or keeps
 * state, so they can be called at any time and in any order.
 */
#include "cli/usage.h"

#include "cli/arguments.h"

namespace cli {

// Apart from kMaxPlans, the ranges, defaults and option names are written out by hand in the text.
// Nothing ties them to the code that reads the options, so a change to an option there needs the
// same change here.
std::string usage()
{
    // A raw string, so line breaks, indentation and the backslashes at the ends of the example
    // lines come out as typed. The text starts right after the opening parenthesis to avoid a
    // blank first line, and ends with a line break of its own. A closing parenthesis followed
    // directly by a double quote would end the literal, so the text must not contain that pair. It
    // is cut once, at the limit on plans; the blank before the cut and the one after it keep the
    // number apart from the words.
    return R"(Usage: vornaquist-cli --events N --denominator N --error N [options]
       vornaquist-cli --events N --denominator N --relative-error P [options]
       vornaquist-cli --events N --denominator N --person-time T [options]

The person-time N to observe so that a confidence interval for an event rate
has the half-width asked for, by six intervals (normal, score, exact, mid-P
exact, Jeffreys and Byar's approximation), and
what a study of that size delivers: expected and effective events (events /
design effect), the interval to expect, coverage, the chance of no event, and
the chance of meeting the precision (an interval no wider than planned, and
not of zero width), and both again if the true rate is other than the one
assumed (--rate-band). N is rounded up.
With --person-time instead of --error: the half-width each interval has for
that person-time, in the units of --error, and what the study delivers.
With --follow-up: the persons to enrol as well.

  --events N[,N...]           events per denominator per unit of time, 1 to 1000
  --denominator N[,N...]      the denominator, 1 to 2147483647, digits only
                              (10000, not 10,000)
  --unit day|week|month|year  the unit of time (default day)
  --error N[,N...]            the half-width accepted, in events per denominator
                              per unit of time, 1 to 500
  --relative-error P[,P...]   the half-width as a percentage of the rate, 0.1
                              to below 1000, such as 20 or 12.5; instead of
                              --error
  --person-time T[,T...]      the person-time a study can observe, in units of
                              time, 1 to 1000000000000000, digits only; instead
                              of --error or --relative-error
  --design-effect X[,X...]    1.0 to 9.5, any number of decimals (default 1.0)
  --follow-up F               the mean follow-up per person, in units of time,
                              a decimal above 0: persons = person-time
                              / (F x (1 - L)), rounded up
  --loss L                    the share of the follow-up lost, a decimal from 0
                              to below 1, such as 0.1 (default 0; needs
                              --follow-up)
  --level 90|95|99            the interval's confidence level in percent
                              (default 95)
  --analysis NAME             the interval the study's analysis will use: normal,
                              score, exact, midp, jeffreys or byar; the notes
                              speak of it (default exact)
  --methods NAME[,NAME...]    the intervals to plan, in this order (default all
                              six); the analysis interval must be among them
                              (without --analysis: exact if listed, else the
                              first)
  --rate-band A,B             the true rate as A and B times the one assumed,
                              above 0 up to 10 (default 0.8,1.2): the coverage
                              and the chance of meeting the precision there
  --format FORMAT             text: a table per plan; csv: one line per plan
                              and method; json; paragraph: a methods
                              paragraph for a protocol, per plan; html: the
                              whole report for one plan as a standalone HTML
                              document (default text)
  --target n|80|90            the person-time the paragraph and the document
                              plan for: the analysis interval's N, or its N
                              for an 80% or a 90% chance of meeting the
                              precision (default 80)
  --help                      this text
  --version                   the program's name and version

A value may also be joined to its option: --events=5. Commas separate the
values of a list; there is one plan for each combination. Events vary
slowest, then denominator, then error or person-time, then design effect
fastest, each list in the order given. At most )"
           + std::to_string(kMaxPlans) + R"( plans.

Examples:
  vornaquist-cli --events 1 --denominator 10000 --error 1
  vornaquist-cli --events 1,5 --denominator 1000 --error 1,2 --format csv
  vornaquist-cli --events 5 --denominator 1000 --relative-error 20 \
      --rate-band 0.8,1.2
  vornaquist-cli --events 1 --denominator 10000 --person-time 38416,100000
  vornaquist-cli --events 5 --denominator 1000 --error 2 --design-effect 2.0 \
      --unit year --follow-up 1 --loss 0.1 --format html > plan.html
  vornaquist-cli --events 2 --denominator 1000 --unit year --error 1 \
      --follow-up 5 --loss 0.1

Exit status: 0 done; 2 the command line was refused, with one line on
standard error naming the option; 1 the program itself failed, as when its
output could not be written.
)";
}

std::string versionLine()
{
    // The literal and the macro are joined by the compiler, which works only while
    // VORNAQUIST_VERSION expands to a string literal, quotes included; a bare number would not
    // compile.
    return "vornaquist-cli " VORNAQUIST_VERSION;
}

} // namespace cli
