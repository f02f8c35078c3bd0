import { createApp } from 'vue'
import './style.css'
import App from './App.vue'
import { ecouterEchecs, invoke } from './pont/bridge.js'
import { etat } from './etat.js'
import { chargerApresPeinture } from './chargement.js'

// End-to-end scripts call the application's commands through the page.
window.invoke = invoke

// A save or a print the window could not finish is shown in the toast, with its reason.
ecouterEchecs((texte) => {
  etat.messageErreur = texte
})

createApp(App).mount('#app')
chargerApresPeinture()
