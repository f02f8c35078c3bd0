// The page's lint: JavaScript's and Vue's recommended rules, and the floors the page's folders stand on.
// Formatting is Prettier's alone.
import js from '@eslint/js'
import vue from 'eslint-plugin-vue'
import globals from 'globals'
import sansMiseEnForme from 'eslint-config-prettier/flat'

// The page's folders, lowest first: a folder imports from its own floor and those below, never above;
// the views of one floor import none of each other. The model (commun to formats, and the received
// reports' checks and statement) imports no state, no Vue and no view. The texts, the state (etat.js) and the bridge are below them all, the frame
// (App.vue, main.js, chargement.js, prerendu.js) above.
const ETAGES = [
  ['pont'],
  ['commun'],
  ['sessions'],
  ['tarifs'],
  ['formats'],
  ['bilan', 'controle'],
  ['releve'],
  ['rapport', 'reglages', 'recherche', 'recus'],
  ['tableau'],
]
const CADRE = ['../App.vue', '../main.js', '../chargement.js', '../prerendu.js']
const MODELE = ['commun', 'sessions', 'tarifs', 'formats', 'controle', 'releve']

const etages = ETAGES.flatMap((etage, i) =>
  etage.map((dossier) => {
    const audessus = [...ETAGES.slice(i + 1).flat(), ...etage.filter((d) => d !== dossier)]
    const patterns = [
      {
        group: [...audessus.map((d) => `../${d}/*`), ...CADRE],
        message: `src/${dossier}/ imports nothing from a floor above it.`,
      },
    ]
    if (dossier === 'pont' || MODELE.includes(dossier))
      patterns.push({ group: ['../etat.js', 'vue'], message: 'Plain functions: no state, no Vue.' })
    return {
      files: [`src/${dossier}/**`],
      rules: { 'no-restricted-imports': ['error', { patterns }] },
    }
  }),
)

export default [
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  ...vue.configs['flat/recommended'],
  // Layout rules are Prettier's: the check below is its own.
  sansMiseEnForme,
  {
    languageOptions: { globals: { ...globals.browser } },
  },
  ...etages,
  {
    files: ['tests/**', 'vite.config.js', 'eslint.config.js'],
    languageOptions: { globals: { ...globals.node } },
  },
]
