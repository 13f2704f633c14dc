import { fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, removeFakeHost } from "../test/fakeHost";
import { renderInLanguage } from "../test/renderPage";
import { jobCatalogue } from "./catalogue";
import { JobDetail } from "./JobDetail";

const posting = (id: string) => jobCatalogue.find((job) => job.id === id)!;

afterEach(removeFakeHost);

describe("JobDetail", () => {
  it("shows every section of posting 1 in order", () => {
    const { container } = renderInLanguage(<JobDetail job={posting("1")} onBack={() => {}} />);
    const text = container.textContent!;
    const order = [
      "Kembali ke Pekerjaan",
      "EdTech Product Owner",
      "Kahoot!",
      "Oslo, Norway",
      "HybridSeniorProduct Manager",
      "2.8k views",
      "45 pelamar",
      "Diposting: January 15, 2024",
      "Gaji€65,000 - €85,000",
      "Tentang Pekerjaan Ini",
      "Lead product development",
      "Persyaratan",
      "•5+ years of product management experience",
      "Keterampilan (6 keterampilan diperlukan)",
      "Product Strategy",
      "Tunjangan",
      "✓Competitive salary and equity",
      "Lamar Sekarang",
      "Kunjungi Situs Web Perusahaan",
    ];
    const positions = order.map((piece) => text.indexOf(piece));
    expect(positions.every((position) => position >= 0)).toBe(true);
    expect([...positions].sort((a, b) => a - b)).toEqual(positions);
    expect(container.querySelectorAll("li")).toHaveLength(10);
    expect(screen.getByText("Product Manager").className).toContain(
      "bg-brand-green-50 text-brand-green-dark border border-brand-green",
    );
  });

  it("lists all eight skills of posting 4 and the long date of posting 12", () => {
    renderInLanguage(<JobDetail job={posting("4")} onBack={() => {}} />, "en");
    expect(screen.getByText("(8 skills required)")).toBeTruthy();
    for (const skill of posting("4").skills) expect(screen.getByText(skill)).toBeTruthy();
    expect(screen.getByText("Posted: January 10, 2024")).toBeTruthy();
  });

  it("drops the sections a posting does not fill", () => {
    const bare = { ...posting("12"), salary: "", requirements: [], skills: [], benefits: [] };
    renderInLanguage(<JobDetail job={bare} onBack={() => {}} />, "en");
    expect(screen.queryByText("Salary")).toBeNull();
    expect(screen.queryByText("Requirements")).toBeNull();
    expect(screen.queryByText("Skills", { exact: false })).toBeNull();
    expect(screen.queryByText("Benefits")).toBeNull();
    expect(screen.getByText("Posted: January 5, 2024")).toBeTruthy();
  });

  it("applies through a plain new-window link and goes back through onBack", () => {
    const host = installFakeHost();
    const onBack = vi.fn();
    renderInLanguage(<JobDetail job={posting("11")} onBack={onBack} />);
    const link = screen.getByRole("link", { name: "Lamar Sekarang" });
    expect(link.getAttribute("href")).toBe("https://klarna.com/careers");
    expect(link.getAttribute("target")).toBe("_blank");
    expect(link.getAttribute("rel")).toBe("noopener noreferrer");
    link.addEventListener("click", (event) => event.preventDefault());
    fireEvent.click(link);
    expect(host.calls).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Kembali ke Pekerjaan" }));
    expect(onBack).toHaveBeenCalledTimes(1);
    expect(host.calls).toEqual([]);
  });
});
