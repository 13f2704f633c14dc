// The page's lint: ESLint's and typescript-eslint's recommended rules and React's hooks rules, on the
// TypeScript sources. `npm run lint` fails on any finding, warnings included.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig, globalIgnores } from "eslint/config";
import globals from "globals";
import tseslint from "typescript-eslint";

export default defineConfig([
  globalIgnores(["dist"]),
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, tseslint.configs.recommended, reactHooks.configs.flat.recommended],
    languageOptions: {
      ecmaVersion: 2022,
      globals: globals.browser,
    },
  },
  {
    // Run by Node.js while building and testing.
    files: ["vite.config.ts", "build/**/*.ts"],
    languageOptions: { globals: globals.node },
  },
]);
