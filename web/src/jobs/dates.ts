// Posting dates in their en-US forms. A posting date is a calendar day: it is read and written in UTC so
// that every time zone shows the stored day.

const shortForm = new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric", timeZone: "UTC" });
const longForm = new Intl.DateTimeFormat("en-US", {
  month: "long",
  day: "numeric",
  year: "numeric",
  timeZone: "UTC",
});

function calendarDay(isoDate: string): Date {
  return new Date(`${isoDate}T00:00:00Z`);
}

/** "2024-01-05" → "Jan 5". */
export function shortPostedDate(isoDate: string): string {
  return shortForm.format(calendarDay(isoDate));
}

/** "2024-01-05" → "January 5, 2024". */
export function longPostedDate(isoDate: string): string {
  return longForm.format(calendarDay(isoDate));
}
