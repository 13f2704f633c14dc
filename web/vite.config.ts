/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import { assetSizes } from "./build/assetSizes.ts";

// The page builds into the repository's dist/ as exactly three files (index.html, one script, one
// stylesheet) that the host embeds and serves from absolute "/assets/..." paths.
export default defineConfig({
  publicDir: false,
  plugins: [assetSizes()],
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    rolldownOptions: {
      // Radix marks its modules "use client", which means nothing in a single client bundle.
      onwarn(warning, warn) {
        if (warning.code === "MODULE_LEVEL_DIRECTIVE") return;
        warn(warning);
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test/setup.ts"],
    // Only a guard against hangs: the machines that run these are shared and can be slow.
    testTimeout: 30_000,
  },
});
