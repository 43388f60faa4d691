#include "usage.h"

#include "arguments.h"

namespace cli {

std::string usage()
{
    return R"(Usage: vornaquist-cli --events N --denominator N --error N [options]

The person-time N to observe so that a confidence interval for an event rate
has the half-width asked for, by the normal, score and exact intervals, and
what a study of that size delivers: expected events, coverage, the chance of
no event, and the chance that its interval is no wider than planned.

  --events N[,N...]           events per denominator per unit of time, 1 to 1000
  --denominator N[,N...]      the denominator, 1 to 2147483647, digits only
                              (10000, not 10,000)
  --unit day|week|month|year  the unit of time (default day)
  --error N[,N...]            the half-width accepted, in events per denominator
                              per unit of time, 1 to 500
  --design-effect X[,X...]    1.0 to 9.5, any number of decimals (default 1.0)
  --level 90|95|99            the interval's confidence level in percent
                              (default 95)
  --format text|csv|json      a table per plan, or one CSV line per plan and
                              method, or JSON (default text)
  --help                      this text
  --version                   the program's name and version

A value may also be joined to its option: --events=5. Commas separate the
values of a list; there is one plan for each combination, in this order:
events vary slowest, then denominator, then error, then design effect
fastest, each list in the order given. At most )" +
           std::to_string(kMaxPlans) + R"( plans.

Examples:
  vornaquist-cli --events 1 --denominator 10000 --error 1
  vornaquist-cli --events 1,5 --denominator 1000 --error 1,2 --format csv

Exit status: 0 done; 2 the command line was refused, with one line on
standard error naming the option; 1 the program itself failed, as when its
output could not be written.
)";
}

std::string versionLine()
{
    return "vornaquist-cli " VORNAQUIST_VERSION;
}

} // namespace cli
