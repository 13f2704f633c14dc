/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./src/**/*.{ts,tsx}", "!./src/**/*.test.{ts,tsx}", "!./src/test/**"],
  theme: {
    extend: {
      colors: {
        "brand-green": "#24cc28",
        "brand-green-dark": "#1fa823",
        "brand-green-light": "#4fd952",
        "brand-green-100": "#dcf9dd",
        "brand-green-50": "#f0fcf0",
      },
    },
  },
  plugins: [],
};
