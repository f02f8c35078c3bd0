// The page's lint: JavaScript's and Vue's recommended rules. Formatting is Prettier's alone.
import js from '@eslint/js'
import vue from 'eslint-plugin-vue'
import globals from 'globals'
import sansMiseEnForme from 'eslint-config-prettier/flat'

export default [
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  ...vue.configs['flat/recommended'],
  // Layout rules are Prettier's: the check below is its own.
  sansMiseEnForme,
  {
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ['tests/**', 'vite.config.js', 'eslint.config.js'],
    languageOptions: { globals: { ...globals.node } },
  },
]
