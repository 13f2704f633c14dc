import type { ReactNode } from "react";

// A "**" pair within one line, kept in the split result as a piece of its own.
const boldRun = /(\*\*.*?\*\*)/g;

/**
 * A message's text as React pieces, in order: each piece that begins and ends with "**" is shown bold
 * without those asterisks, every other piece as plain text. A lone "**" (or "***") is no pair and stays
 * visible as typed.
 */
export function renderMessageText(text: string): ReactNode[] {
  return text.split(boldRun).map((piece, index) =>
    piece.length >= 4 && piece.startsWith("**") && piece.endsWith("**") ? (
      <strong key={index} className="font-bold text-brand-green-dark">
        {piece.slice(2, -2)}
      </strong>
    ) : (
      <span key={index}>{piece}</span>
    ),
  );
}
