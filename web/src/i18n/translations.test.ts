import { describe, expect, it } from "vitest";
import { translations } from "./translations";

const keysInOrder = Object.keys(translations.en);

// Indonesian texts that other code reads or joins with numbers and words: they must stand exactly so.
const givenIndonesian: Record<string, string> = {
  jobs: "Pekerjaan",
  askAI: "Tanya AI",
  profile: "Profil",
  welcome: "Selamat datang di Quorvane!",
  welcomeAboutText:
    "Quorvane adalah platform utama Anda untuk menemukan peluang tech di Eropa. Kami menghubungkan profesional berbakat dengan perusahaan inovatif di wilayah Nordic dan sekitarnya.",
  allCountries: "Semua Negara",
  sweden: "Swedia",
  finland: "Finlandia",
  norway: "Norwegia",
  iceland: "Islandia",
  netherlands: "Belanda",
  germany: "Jerman",
  allJobTypes: "Semua Jenis Pekerjaan",
  designer: "Desainer",
  security: "Keamanan",
  showingJobs: "Menampilkan",
  job: "pekerjaan",
  jobs_plural: "pekerjaan",
  totalSkills: "keterampilan diperlukan",
  applicants: "pelamar",
  posted: "Diposting",
  quickPrompt1: "Apa pekerjaan tech terbaik di Swedia?",
  quickPrompt2: "Bagaimana persiapan wawancara frontend?",
  quickPrompt3: "Berapa gaji rata-rata backend developer?",
  quickPrompt4: "Tampilkan pekerjaan remote di Finlandia",
  quickPrompt5: "Keterampilan apa yang dibutuhkan untuk DevOps?",
  recommendPerfect: "Sempurna! Saya menemukan",
  recommendGreat: "Bagus! Ini beberapa",
  recommendAwesome: "Keren! Lihat",
  recommendHere: "peluang untuk Anda:",
  tipStart: "Tips pro:",
  salaryResponseAverage: [
    "Gaji rata-rata bervariasi menurut negara dan peran:",
    "- Swedia: €45k-90k",
    "- Finlandia: €40k-85k",
    "- Norwegia: €50k-95k",
    "- Denmark: €45k-90k",
    "- Belanda: €45k-95k",
    "",
    "Posisi senior sering mendapat kompensasi 30-50% lebih tinggi.",
  ].join("\n"),
};

const keptInEnglish = [
  "appName", "denmark", "estonia", "frontend", "backend", "fullstack", "devops", "dataScience",
  "productManager", "mobile", "qa", "remote", "hybrid", "onsite", "views", "junior", "mid", "senior",
  "lead", "techStack", "skillsResponseFrontend", "skillsResponseBackend", "na", "seniorEngineer",
  "linkedin", "twitter",
];

describe("translation tables", () => {
  it("hold the same 152 keys in the same order", () => {
    expect(keysInOrder).toHaveLength(152);
    expect(Object.keys(translations.id)).toEqual(keysInOrder);
    expect(keysInOrder.slice(0, 4)).toEqual(["appName", "jobs", "askAI", "profile"]);
    expect(keysInOrder[89]).toBe("jobs_plural");
    expect(keysInOrder[92]).toBe("salaryResponseAverage");
    expect(keysInOrder.slice(-3)).toEqual(["logOut", "savedJobs", "myApplications"]);
  });

  it("spell every key in lower camel case but jobs_plural", () => {
    const odd = keysInOrder.filter((key) => !/^[a-z][a-zA-Z0-9]*$/.test(key));
    expect(odd).toEqual(["jobs_plural"]);
  });

  it("give the English texts the page shows", () => {
    const en = translations.en;
    expect(en.appName).toBe("Quorvane");
    expect(en.showingJobs).toBe("Showing");
    expect(en.job).toBe("job");
    expect(en.jobs_plural).toBe("jobs");
    expect(en.qa).toBe("QA/Testing");
    expect(en.noResultsTryAsking4).toBe("• 'What's the average salary for DevOps?'");
    expect(en.remoteResponseBenefit1).toBe("✓ Work from anywhere - home, café, or while traveling");
    expect(en.skillsResponseProTip).toBe(
      "**Pro Tip:** Companies value both technical skills and soft skills like communication and teamwork.",
    );
    expect(en.salaryResponseAverage.split("\n")).toEqual([
      "Average salaries vary by country and role:",
      "- Sweden: €45k-90k",
      "- Finland: €40k-85k",
      "- Norway: €50k-95k",
      "- Denmark: €45k-90k",
      "- Netherlands: €45k-95k",
      "",
      "Senior roles often command 30-50% higher compensation.",
    ]);
  });

  it("give the fixed Indonesian texts exactly", () => {
    for (const [key, text] of Object.entries(givenIndonesian)) {
      expect([key, translations.id[key as keyof typeof translations.id]]).toEqual([key, text]);
    }
  });

  it("keep the English text in Indonesian where the page shows it so", () => {
    for (const key of keptInEnglish) {
      const k = key as keyof typeof translations.en;
      expect([key, translations.id[k]]).toEqual([key, translations.en[k]]);
    }
  });

  it("translate the rest, keeping bullets, check marks, bold pairs and line structure", () => {
    const kept = new Set([...keptInEnglish, ...Object.keys(givenIndonesian)]);
    for (const key of keysInOrder) {
      const k = key as keyof typeof translations.en;
      const english = translations.en[k];
      const indonesian = translations.id[k];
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
