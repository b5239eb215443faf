/* A sample Brindlemark plug-in: order numbers with a check digit.
 *
 * $DLL(order_numbers.so) gives ORD-000001-7, ORD-000002-4, ... : a running
 * number, counted from 1 each time the plug-in is installed by a $DLL call,
 * followed by a check digit (the number's digits weighted 3, 1, 3, ... from
 * the right, as in EAN codes). Build it with any C compiler:
 *
 *     cc -shared -fPIC -o order_numbers.so order_numbers.c
 */
#include <stdio.h>

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

static unsigned long next_number = 1;
static char value[32];

static int check_digit(unsigned long n) {
  int sum = 0, weight = 3;
  for (; n > 0; n /= 10) {
    sum += (int)(n % 10) * weight;
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10;
}

/* Called once by every $DLL call that loads the plug-in, with the library
 * name as the call wrote it. */
PLUGIN_EXPORT void Install(const char *library_name) {
  (void)library_name;
  next_number = 1;
}

/* Called for every value; the argument is always 0. The text stays owned by
 * the plug-in; the generator copies it at once. */
PLUGIN_EXPORT const char *GetValue(int unused) {
  unsigned long n = next_number++;
  (void)unused;
  if (next_number > 999999)
    next_number = 1;
  snprintf(value, sizeof value, "ORD-%06lu-%d", n, check_digit(n));
  return value;
}
