import { createSSRApp } from 'vue'
import './style.css'
import App from './App.vue'
import { ecouterEchecs, invoke } from './pont/bridge.js'
import { etat } from './etat.js'
import { chargerApresPeinture } from './chargement.js'

// A save or a print the window could not finish is shown in the toast, with its reason.
ecouterEchecs((texte) => {
  etat.messageErreur = texte
})

// A file dragged over the window never opens in the page's place: the received reports' view takes those
// dropped on it (recus/VueRecus.vue); elsewhere a drop is refused.
for (const type of ['dragover', 'drop']) {
  window.addEventListener(type, (evenement) => {
    if (!evenement.dataTransfer?.types?.includes('Files')) return
    evenement.preventDefault()
    if (!etat.vueRecus) evenement.dataTransfer.dropEffect = 'none'
  })
}

// The built page holds the picker as the build rendered it (vite.config.js): it is taken over here.
// Outside a build the container is empty and the picker is drawn afresh.
createSSRApp(App).mount('#app')
// End-to-end scripts call the application's commands through the page; they wait for this, which
// also says that the picker on screen is the script's (taken over), not only the build's markup.
window.invoke = invoke
chargerApresPeinture()
