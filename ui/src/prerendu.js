// The station picker as the page first shows it, rendered at build time into index.html
// (vite.config.js): it is on screen before the page's script has run, and the script takes it over.
import { createSSRApp } from 'vue'
import { renderToString } from 'vue/server-renderer'
import App from './App.vue'

export const rendreAccueil = () => renderToString(createSSRApp(App))
