import { screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { composeReply } from "../assistant/engine";
import { installFakeHost, removeFakeHost, type FakeHost } from "../test/fakeHost";
import { renderApp } from "../test/renderPage";
import { translations, type TranslationKey } from "./translations";

const keysInOrder = Object.keys(translations.en) as TranslationKey[];

// Texts that the Indonesian table keeps in English, as the page shows them.
const keptInEnglish: TranslationKey[] = [
  "appName", "denmark", "estonia", "frontend", "backend", "fullstack", "devops", "dataScience",
  "productManager", "mobile", "qa", "remote", "hybrid", "onsite", "views", "junior", "mid", "senior",
  "lead", "techStack", "skillsResponseFrontend", "skillsResponseBackend", "na", "seniorEngineer",
  "linkedin", "twitter",
];

describe("translation tables", () => {
  it("hold the same 152 keys in the same order", () => {
    expect(keysInOrder).toHaveLength(152);
    expect(Object.keys(translations.id)).toEqual(keysInOrder);
  });

  it("spell every key in lower camel case but jobs_plural", () => {
    const odd = keysInOrder.filter((key) => !/^[a-z][a-zA-Z0-9]*$/.test(key));
    expect(odd).toEqual(["jobs_plural"]);
  });

  it("keep the English text in Indonesian where the page shows it so", () => {
    for (const key of keptInEnglish) expect([key, translations.id[key]]).toEqual([key, translations.en[key]]);
  });

  it("translate the rest, keeping bullets, check marks, bold pairs and line structure", () => {
    const kept = new Set(keptInEnglish);
    for (const key of keysInOrder) {
      const english = translations.en[key];
      const indonesian = translations.id[key];
      expect(indonesian.length, key).toBeGreaterThan(0);
      if (!kept.has(key) && /[a-z]{3}/i.test(english) && !/^\d/.test(english)) {
        expect(indonesian, key).not.toBe(english);
      }
      for (const lead of ["• ", "✓ ", "**"]) {
        expect([key, indonesian.startsWith(lead)]).toEqual([key, english.startsWith(lead)]);
      }
      expect([key, indonesian.split("**").length]).toEqual([key, english.split("**").length]);
      expect([key, indonesian.split("\n").length]).toEqual([key, english.split("\n").length]);
    }
  });
});

describe("the page in Indonesian", () => {
  let host: FakeHost;
  beforeEach(() => {
    host = installFakeHost();
  });
  afterEach(removeFakeHost);

  it.each([
    [
      "the jobs page",
      "/",
      [
        "Quorvane", "Pekerjaan", "Tanya AI", "Profil", "Menampilkan 15 pekerjaan",
        "Semua Negara", "Swedia", "Finlandia", "Norwegia", "Denmark", "Islandia", "Belanda", "Jerman", "Estonia",
        "Semua Jenis Pekerjaan", "Full Stack", "Desainer", "Keamanan", "QA/Testing",
      ],
    ],
    [
      "the assistant page",
      "/whats-for",
      [
        "Apa pekerjaan tech terbaik di Swedia?",
        "Bagaimana persiapan wawancara frontend?",
        "Berapa gaji rata-rata backend developer?",
        "Tampilkan pekerjaan remote di Finlandia",
        "Keterampilan apa yang dibutuhkan untuk DevOps?",
      ],
    ],
    [
      "the signed-out profile page",
      "/profile",
      [
        "Quorvane adalah platform utama Anda untuk menemukan peluang tech di Eropa. Kami menghubungkan profesional " +
          "berbakat dengan perusahaan inovatif di wilayah Nordic dan sekitarnya.",
      ],
    ],
  ])("%s shows its texts", async (_page, path, texts) => {
    await renderApp(host, "id", path);
    for (const text of texts) expect(screen.getAllByText(text).length, text).toBeGreaterThan(0);
  });

  const highest = () => 0.99;
  it.each([
    [
      "senior devops in denmark",
      "Sempurna! Saya menemukan **devops** positions for **senior** level in **denmark**! peluang untuk Anda:",
    ],
    ["senior frontend", "Bagus! Ini beberapa **frontend** roles for **senior** level! peluang untuk Anda:"],
    ["backend in Copenhagen", "Keren! Lihat **backend** opportunities in **denmark**! peluang untuk Anda:"],
  ])("heads the answer to %j in Indonesian and adds a pro tip", (question, heading) => {
    const reply = composeReply(question, translations.id, highest);
    expect(reply.split("\n")[0]).toBe(heading);
    expect(reply).toMatch(/\n\nTips pro: [^\n]+\n\n/);
  });

  it("answers a salary question with the average salaries by country, in Indonesian", () => {
    const reply = composeReply("What is the salary?", translations.id);
    expect(reply).toContain("\nGaji rata-rata bervariasi menurut negara dan peran:\n");
    const countries = reply.split("\n").flatMap((line) => /^- (\w+): €\d+k-\d+k$/.exec(line)?.[1] ?? []);
    expect(countries).toEqual(["Swedia", "Finlandia", "Norwegia", "Denmark", "Belanda"]);
    expect(reply).toContain("\n\nPosisi senior sering mendapat kompensasi 30-50% lebih tinggi.\n");
  });
});
