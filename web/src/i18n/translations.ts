import { en, type Translation, type TranslationKey } from "./en";
import { id } from "./id";

export type { Translation, TranslationKey };
export type Lang = "en" | "id";

// One table of texts per language, all with the same keys in the same order.
export const translations: Record<Lang, Translation> = { en, id };
