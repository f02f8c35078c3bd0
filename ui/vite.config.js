import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

// The dashboard's code comes in chunks by what it serves, fetched once the station picker has painted
// (src/chargement.js); the picker's own code, the frame, the page's state and its texts are the entry.
const MORCEAUX = [
  // Vue and the picker's own modules (the frame, the page's state, its texts, the bridge), named first:
  // a chunk below would otherwise take those it shares with the picker, which would then wait for it.
  ['vue', /\/node_modules\/(@vue|vue)\//],
  ['recherche', /\/src\/((?!textes\.js)[^/]+\.(js|vue|css)|recherche\/|pont\/bridge\.js)/],
  // The dashboard's texts (the picker's own are in textesAccueil.js).
  ['textes', /\/src\/textes\.js/],
  // Then the lower layers before those that use them, so each takes its own modules (a group takes the
  // modules it needs that no group above has taken).
  ['sessions', /\/src\/sessions\//],
  ['tarifs', /\/src\/(tarifs|commun)\//],
  ['reglages-fichier', /\/src\/reglages\/(reglages|saisiesTarifs)\.js/],
  ['graphique', /\/src\/rapport\/(graphique\.js|GraphiqueEnergie\.vue)/],
  ['csv', /\/src\/rapport\/csv\.js/],
  ['rapport', /\/src\/rapport\//],
  ['reglages', /\/src\/reglages\//],
]

export default defineConfig({
  base: '/',
  // Every component is a <script setup>: Vue's Options API is left out of the built page.
  plugins: [vue({ features: { optionsAPI: false } })],
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    rolldownOptions: {
      output: {
        codeSplitting: {
          groups: MORCEAUX.map(([name, test], i) => ({
            name,
            test,
            priority: MORCEAUX.length - i,
          })),
        },
      },
    },
  },
  test: {
    include: ['tests/**/*.test.js'],
    environment: 'node',
    // Far from UTC, so a local/UTC mix-up in the report's month rules fails the tests.
    env: { TZ: 'Pacific/Kiritimati' },
  },
})
