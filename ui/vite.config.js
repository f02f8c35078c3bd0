import { fileURLToPath } from 'node:url'
import { createServer, defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

// Every component is a <script setup>: Vue's Options API is left out of the built page.
const OPTIONS_VUE = { features: { optionsAPI: false } }

// The dashboard's code and the received reports' come in a chunk per floor of the model and per view,
// fetched once the station picker has painted (src/chargement.js); the picker's own code, the frame, the
// page's state and its texts are the entry.
const MORCEAUX = [
  // Vue and the picker's own modules (the frame, the page's state, its texts, the bridge), named first:
  // a chunk below would otherwise take those it shares with the picker, which would then wait for it.
  ['vue', /\/node_modules\/(@vue|vue)\//],
  ['recherche', /\/src\/((?!textes\.js)[^/]+\.(js|vue|css)|recherche\/|pont\/bridge\.js)/],
  // The dashboard's texts (the picker's own are in textesAccueil.js).
  ['textes', /\/src\/textes\.js/],
  // The model's floors (numbers and calendar, sessions, tariffs and costs), then what the dashboard and
  // the received reports both hand the window (a file to save, a paper to print), the report (its
  // figures, its files, its paper) and the settings panel; the dashboard's own views are its entry chunk.
  // A group takes the modules it needs that no group above it has taken: the received reports' view, its
  // checks and its statement (with its files' format) come last, on the report's modules.
  ['tarifs', /\/src\/(commun|sessions|tarifs)\//],
  ['sorties', /\/src\/pont\/(impression|telechargement)\.js/],
  ['rapport', /\/src\/((bilan|rapport)\/|formats\/(?!releve\.js))/],
  ['reglages', /\/src\/(reglages\/|pont\/(fichiers|arrierePlan)\.js)/],
  ['recus', /\/src\/(recus\/|controle\/|releve\/|formats\/releve\.js)/],
]

// Each deferred view's files (its chunk, those it imports that the picker does not, and their styles),
// written into the page's script where src/chargement.js names them, so that they are fetched after the
// picker's first paint without being run.
const VUES_DIFFEREES = [
  ['__MORCEAUX_DU_TABLEAU__', '/src/tableau/TableauDeBord.vue'],
  ['__MORCEAUX_DES_RECUS__', '/src/recus/VueRecus.vue'],
]
function morceauxDesVues() {
  return {
    name: 'morceaux-des-vues',
    apply: 'build',
    generateBundle(_, bundle) {
      const morceaux = new Map(
        Object.values(bundle)
          .filter((f) => f.type === 'chunk')
          .map((c) => [c.fileName, c]),
      )
      // The chunks `depart` imports, itself included, but for those of `hors` and theirs.
      const graphe = (depart, hors = new Set()) => {
        const vus = new Set()
        const voir = (nom) => {
          if (vus.has(nom) || hors.has(nom)) return
          vus.add(nom)
          morceaux.get(nom)?.imports.forEach(voir)
        }
        voir(depart)
        return vus
      }
      const chunks = [...morceaux.values()]
      const entree = chunks.find((c) => c.isEntry)
      if (!entree) this.error("l'entrée de la page manque")
      const dejaLa = graphe(entree.fileName)
      for (const [marque, facade] of VUES_DIFFEREES) {
        // The view's own chunk, or the group's that took it.
        const vue = chunks.find((c) => (c.moduleIds ?? []).some((id) => id.endsWith(facade)))
        if (!vue) this.error(`le morceau de ${facade} manque`)
        const scripts = [...graphe(vue.fileName, dejaLa)]
        const styles = scripts.flatMap((f) => [
          ...(morceaux.get(f).viteMetadata?.importedCss ?? []),
        ])
        const liste = JSON.stringify([...scripts, ...styles].map((f) => `/${f}`))
        // The mark as the minifier quotes it.
        const expression = new RegExp(`(["'\`])${marque}\\1`, 'g')
        const avec = chunks.filter((c) => c.code.includes(marque))
        for (const c of avec) c.code = c.code.replace(expression, () => liste)
        if (avec.length === 0) this.error(`${marque} absent du script de la page`)
      }
    },
  }
}

// The station picker as the page first shows it, rendered into index.html by Vue's server renderer
// (src/prerendu.js), with its style sheet written in: it is painted before any script has run, and
// the page's script takes it over (main.js hydrates it). Rendered as the build compiles (production:
// the same scoped ids, no template comments), so that the markup is the one the script expects.
const CONTENEUR = '<div id="app"></div>'
function accueilPrerendu() {
  return {
    name: 'accueil-prerendu',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      async handler(html, { bundle }) {
        if (!html.includes(CONTENEUR)) throw new Error(`${CONTENEUR} absent de index.html`)
        const serveur = await createServer({
          configFile: false,
          root: fileURLToPath(new URL('.', import.meta.url)),
          mode: 'production',
          logLevel: 'error',
          appType: 'custom',
          plugins: [vue(OPTIONS_VUE)],
          server: { middlewareMode: true, hmr: false, ws: false },
        })
        let rendu
        try {
          rendu = await (await serveur.ssrLoadModule('/src/prerendu.js')).rendreAccueil()
        } finally {
          await serveur.close()
        }
        const styles = /<link rel="stylesheet" crossorigin href="\/(assets\/[^"]+\.css)">/g
        return html
          .replace(CONTENEUR, () => `<div id="app">${rendu}</div>`)
          .replace(styles, (_, nom) => {
            const feuille = bundle?.[nom]
            if (feuille?.type !== 'asset') throw new Error(`${nom} absent de la construction`)
            return `<style>${String(feuille.source).replaceAll('</style', '<\\/style')}</style>`
          })
      },
    },
  }
}

export default defineConfig({
  base: '/',
  plugins: [vue(OPTIONS_VUE), morceauxDesVues(), accueilPrerendu()],
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  // The page's background thread (pont/arrierePlan.js) is a module worker, as the page's own script is.
  worker: { format: 'es' },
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
