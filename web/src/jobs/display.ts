// Display rules shared by the job card and the detail view: chip colours and the view-count text.

const greyChip = "bg-gray-100 text-gray-800 border-gray-300";

const workModeChips: Readonly<Record<string, string>> = {
  Remote: "bg-brand-green-100 text-brand-green-dark border-brand-green",
  Hybrid: "bg-green-100 text-green-800 border-green-300",
  "On-site": greyChip,
};

const levelChips: Readonly<Record<string, string>> = {
  Junior: "bg-emerald-50 text-emerald-700 border-emerald-200",
  "Mid-Level": "bg-amber-50 text-amber-700 border-amber-200",
  Senior: "bg-purple-50 text-purple-700 border-purple-200",
  "Lead/Principal": "bg-rose-50 text-rose-700 border-rose-200",
};

export function workModeClasses(workMode: string): string {
  return Object.hasOwn(workModeChips, workMode) ? workModeChips[workMode] : greyChip;
}

export function levelClasses(level: string): string {
  return Object.hasOwn(levelChips, level) ? levelChips[level] : "bg-gray-50 text-gray-700 border-gray-200";
}

/**
 * A view count as shown: below 1000 the integer itself, from 1000 on the quotient by 1000 to the nearest
 * tenth (the larger tenth when exactly half-way) followed by "k": 999, 1.0k, 1.3k for 1250, 10.0k.
 */
export function formatViews(views: number): string {
  if (views < 1000) return String(views);
  // toFixed picks the nearest tenth of the exact double value and the larger one on a tie.
  return `${(views / 1000).toFixed(1)}k`;
}
